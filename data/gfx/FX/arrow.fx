# The effect of the movement arrows along unit paths. The body texture
# (tex0) holds the arrow's picture: the second pair of coordinates picks
# from it (the way to the end across, wrapping, the ribbon's side down), so
# the body shows a band and the last segments the head. The part behind the unit's
# progress (CurrentProgress, in the arrow's first u from 0 to 1) is faded.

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
        "in vec2 inTexCoord1;"
        "uniform mat4 WorldViewProjectionMatrix;"
        "out vec2 vTexCoord;"
        "out vec2 vShape;"
        "void main()"
        "{"
        "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
        "    vTexCoord = inTexCoord0;"
        "    vShape = inTexCoord1;"
        "}"
    }
}

shader = {
    name = "ArrowFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float CurrentProgress;"
        "in vec2 vTexCoord;"
        "in vec2 vShape;"
        "void main()"
        "{"
        "    vec4 texel = texture(tex0, vShape);"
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
