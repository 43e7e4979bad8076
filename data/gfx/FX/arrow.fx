# The effect of the movement arrows along unit paths: the body texture
# (tex0) along the arrow, the part behind the unit's progress
# (CurrentProgress, in the arrow's u from 0 to 1) faded.

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = wrap
    AddressV = clamp
}

shader = {
    name = "ArrowVertex"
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
    name = "ArrowFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float CurrentProgress;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec4 texel = texture(tex0, vTexCoord);"
        "    float done = vTexCoord.x < CurrentProgress ? 0.4 : 1.0;"
        "    FragColor = vec4(texel.rgb, texel.a * done);"
        "}"
    }
}

technique = {
    name = "tec0"
    pass = {
        vertex = "ArrowVertex"
        fragment = "ArrowFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZWriteEnable = no
        CullMode = none
    }
}
