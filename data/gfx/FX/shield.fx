# The effect of the country shields of the interface: the country's cell of
# the flag atlas (tex0; FlagCoords holds the atlas's columns and rows and
# the cell's top-left u and v) seen through the alpha of the shield's mask
# (tex1). One technique per button state, as the buttons have: up, over
# (lighter), down (darker) and disable (grey).

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = clamp
    AddressV = clamp
}

parameter = {
    name = "tex1"
    register = 1
    MinFilter = point
    MagFilter = point
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "ShieldVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "in vec2 inTexCoord1;"
        "uniform mat4 WorldViewProjectionMatrix;"
        "uniform vec4 FlagCoords;"
        "out vec2 vFlag;"
        "out vec2 vMask;"
        "void main()"
        "{"
        "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
        "    vFlag = FlagCoords.zw + clamp(inTexCoord0, 0.0, 1.0) / FlagCoords.xy;"
        "    vMask = inTexCoord1;"
        "}"
    }
}

shader = {
    name = "UpFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "in vec2 vFlag;"
        "in vec2 vMask;"
        "void main()"
        "{"
        "    FragColor = vec4(texture(tex0, vFlag).rgb, texture(tex1, vMask).a);"
        "}"
    }
}

shader = {
    name = "OverFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "in vec2 vFlag;"
        "in vec2 vMask;"
        "void main()"
        "{"
        "    FragColor = vec4(min(texture(tex0, vFlag).rgb * 1.25, vec3(1.0)), texture(tex1, vMask).a);"
        "}"
    }
}

shader = {
    name = "DownFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "in vec2 vFlag;"
        "in vec2 vMask;"
        "void main()"
        "{"
        "    FragColor = vec4(texture(tex0, vFlag).rgb * 0.75, texture(tex1, vMask).a);"
        "}"
    }
}

shader = {
    name = "DisableFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "in vec2 vFlag;"
        "in vec2 vMask;"
        "void main()"
        "{"
        "    float grey = dot(texture(tex0, vFlag).rgb, vec3(0.299, 0.587, 0.114));"
        "    FragColor = vec4(vec3(grey), texture(tex1, vMask).a);"
        "}"
    }
}

technique = {
    name = "up"
    pass = {
        vertex = "ShieldVertex"
        fragment = "UpFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "over"
    pass = {
        vertex = "ShieldVertex"
        fragment = "OverFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "down"
    pass = {
        vertex = "ShieldVertex"
        fragment = "DownFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "disable"
    pass = {
        vertex = "ShieldVertex"
        fragment = "DisableFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}
