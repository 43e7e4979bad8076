# The city view's water plane: the water texture (tex0) moved over time
# (vTime) and shaded by the noise texture (tex1); vAlpha strengthens the
# waves' light.

parameter = { name = "tex0" register = 0 AddressU = wrap AddressV = wrap }
parameter = { name = "tex1" register = 1 AddressU = wrap AddressV = wrap }

shader = {
    name = "CityWaterVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "uniform mat4 WorldViewProjectionMatrix;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
        "    vTexCoord = inTexCoord0;"
        "}"
    }
}

shader = {
    name = "CityWaterFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "uniform float vAlpha;"
        "uniform float vTime;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec2 moved = vTexCoord + vec2(vTime * 0.05, vTime * 0.02);"
        "    float noise = texture(tex1, moved * 2.0).r;"
        "    vec3 water = texture(tex0, moved).rgb * (0.7 + 0.15 * vAlpha * noise);"
        "    FragColor = vec4(min(water, vec3(1.0)), 1.0);"
        "}"
    }
}

technique = {
    name = "WaterShader"
    pass = { vertex = "CityWaterVertex" fragment = "CityWaterFragment" }
}
