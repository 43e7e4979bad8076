# The effect of the vertex-animated models: the texture lit by the scene's
# light from its direction, with the light's ambient colour and a small
# highlight towards the camera. Blending is the caller's.

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = wrap
    AddressV = wrap
}

shader = {
    name = "SpecVertex"
    code = {
        "in vec3 inPosition;"
        "in vec3 inNormal;"
        "in vec2 inTexCoord0;"
        "uniform mat4 WorldMatrix;"
        "uniform mat4 WorldViewProjectionMatrix;"
        "out vec3 vNormal;"
        "out vec3 vWorld;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
        "    vNormal = (WorldMatrix * vec4(inNormal, 0.0)).xyz;"
        "    vWorld = (WorldMatrix * vec4(inPosition, 1.0)).xyz;"
        "    vTexCoord = inTexCoord0;"
        "}"
    }
}

shader = {
    name = "SpecFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform vec4 LightDirection;"
        "uniform vec4 LightColor;"
        "uniform vec4 LightAmbient;"
        "uniform vec4 CameraPosition;"
        "in vec3 vNormal;"
        "in vec3 vWorld;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec3 normal = normalize(vNormal);"
        "    vec3 toLight = -normalize(LightDirection.xyz);"
        "    float diffuse = abs(dot(normal, toLight));"
        "    vec3 toEye = normalize(CameraPosition.xyz - vWorld);"
        "    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), 16.0) * 0.25;"
        "    vec4 texel = texture(tex0, vTexCoord);"
        "    vec3 colour = min(LightAmbient.rgb + LightColor.rgb * diffuse, vec3(1.0)) * texel.rgb + highlight;"
        "    FragColor = vec4(min(colour, vec3(1.0)), texel.a);"
        "}"
    }
}

technique = {
    name = "spec"
    pass = {
        vertex = "SpecVertex"
        fragment = "SpecFragment"
    }
}
