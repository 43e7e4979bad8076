# The water surface's own effect: the water texture (tex0) shaded by the
# bump texture (tex1).

parameter = { name = "tex0" AddressU = wrap AddressV = wrap }
parameter = { name = "tex1" AddressU = wrap AddressV = wrap }

shader = {
    name = "WaterVertex"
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
    name = "WaterFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = texture(tex0, vTexCoord) * (0.5 + texture(tex1, vTexCoord * 4.0));"
        "}"
    }
}

technique = {
    name = "water"
    pass = { vertex = "WaterVertex" fragment = "WaterFragment" }
}
