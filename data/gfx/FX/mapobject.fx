# The world map's objects (cities, harbours and the other models standing on
# the map): the colour texture lit from the light's direction, with the
# light's ambient colour, and tinted by the object's colour.

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = wrap
    AddressV = wrap
}

shader = {
    name = "MapObjectVertex"
    code = {
        "in vec3 inPosition;"
        "in vec3 inNormal;"
        "in vec2 inTexCoord0;"
        "uniform mat4 WorldMatrix;"
        "uniform mat4 WorldViewProjectionMatrix;"
        "out vec3 vNormal;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
        "    vNormal = (WorldMatrix * vec4(inNormal, 0.0)).xyz;"
        "    vTexCoord = inTexCoord0;"
        "}"
    }
}

shader = {
    name = "MapObjectFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform vec4 LightDirection;"
        "uniform vec4 LightColor;"
        "uniform vec4 LightAmbient;"
        "uniform vec4 BlendColor;"
        "in vec3 vNormal;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec3 normal = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);"
        "    float light = max(dot(normal, -normalize(LightDirection.xyz + vec3(0.0, -1e-4, 0.0))), 0.0);"
        "    vec3 colour = min(LightAmbient.rgb + LightColor.rgb * light, vec3(1.0));"
        "    vec4 texel = texture(tex0, vTexCoord);"
        "    FragColor = vec4(colour * texel.rgb, texel.a) * BlendColor;"
        "}"
    }
}

technique = {
    name = "MapObjectShader"
    pass = { vertex = "MapObjectVertex" fragment = "MapObjectFragment" }
}
