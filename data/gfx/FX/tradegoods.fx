# The effect of the trade-goods signs: a square turned to the camera at the
# sign's position (WorldMatrix), showing the sign's picture (tex0).

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "SignVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "uniform mat4 WorldMatrix;"
        "uniform mat4 ViewProjectionMatrix;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(inPosition, 1.0));"
        "    vTexCoord = inTexCoord0;"
        "}"
    }
}

shader = {
    name = "SignFragment"
    code = {
        "uniform sampler2D tex0;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = texture(tex0, vTexCoord);"
        "}"
    }
}

technique = {
    name = "TradeGoods"
    pass = {
        vertex = "SignVertex"
        fragment = "SignFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        AlphaTestEnable = yes
        AlphaFunc = greater
        AlphaRef = 0
        CullMode = none
    }
}
