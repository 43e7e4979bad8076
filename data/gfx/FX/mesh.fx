# The effect of the map's static models: the material's diffuse colour
# times the colour texture, lit by the scene's light from its direction
# (with the light's ambient colour and the part's high ambient added), then
# tinted by the object's colour. The normal map (tex1) bends the normal in
# the model's own space.

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = wrap
    AddressV = wrap
}

parameter = {
    name = "tex1"
    register = 1
    MinFilter = linear
    MagFilter = linear
    AddressU = wrap
    AddressV = wrap
}

shader = {
    name = "MeshVertex"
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
    name = "MeshFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "uniform vec4 LightDirection;"
        "uniform vec4 LightColor;"
        "uniform vec4 LightAmbient;"
        "uniform vec4 HighAmbient;"
        "uniform vec4 Diffuse;"
        "uniform vec4 BlendColor;"
        "in vec3 vNormal;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec3 bend = texture(tex1, vTexCoord).xyz * 2.0 - 1.0;"
        "    vec3 normal = normalize(normalize(vNormal) + vec3(bend.x, bend.y, 0.0));"
        "    float light = max(dot(normal, -normalize(LightDirection.xyz)), 0.0);"
        "    vec3 colour = LightAmbient.rgb + HighAmbient.rgb + LightColor.rgb * light;"
        "    vec4 texel = texture(tex0, vTexCoord);"
        "    FragColor = vec4(min(colour, vec3(1.0)) * Diffuse.rgb * texel.rgb, Diffuse.a * texel.a) * BlendColor;"
        "}"
    }
}

technique = {
    name = "standard"
    pass = {
        vertex = "MeshVertex"
        fragment = "MeshFragment"
    }
}
