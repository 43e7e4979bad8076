# The effect of billboards: a square standing at its world position and
# facing the camera, showing one frame of a strip texture (its u moved by
# vXOffset) and mirrored left to right when vFlip is -1. The selected
# technique brightens the picture.

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "BillboardVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "uniform mat4 WorldMatrix;"
        "uniform mat4 ViewProjectionMatrix;"
        "uniform float vXOffset;"
        "uniform float vFlip = 1.0;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec4 position = vec4(inPosition.x * vFlip, inPosition.yz, 1.0);"
        "    gl_Position = ViewProjectionMatrix * (WorldMatrix * position);"
        "    vTexCoord = inTexCoord0 + vec2(vXOffset, 0.0);"
        "}"
    }
}

shader = {
    name = "StandardFragment"
    code = {
        "uniform sampler2D tex0;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = texture(tex0, vTexCoord);"
        "}"
    }
}

shader = {
    name = "SelectedFragment"
    code = {
        "uniform sampler2D tex0;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec4 texel = texture(tex0, vTexCoord);"
        "    FragColor = vec4(min(texel.rgb * 0.5 + 0.5, vec3(1.0)), texel.a);"
        "}"
    }
}

technique = {
    name = "standard"
    pass = {
        vertex = "BillboardVertex"
        fragment = "StandardFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        AlphaTestEnable = yes
        AlphaFunc = greater
        AlphaRef = 0
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "selected"
    pass = {
        vertex = "BillboardVertex"
        fragment = "SelectedFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        AlphaTestEnable = yes
        AlphaFunc = greater
        AlphaRef = 0
        ZWriteEnable = no
        CullMode = none
    }
}
