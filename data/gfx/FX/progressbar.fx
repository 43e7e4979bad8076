# The effect of progress bars. CurrentState is how far the bar is filled,
# in the texture coordinate u of the fill. ColorProgress: the filled part
# shows the fill texture (tex1) tinted by vFirstColor, the rest the
# background texture (tex0) tinted by vSecondColor. tec0, for bars without
# textures: the two colours alone.

parameter = {
    name = "tex0"
    MinFilter = point
    MagFilter = point
    AddressU = clamp
    AddressV = clamp
}
parameter = {
    name = "tex1"
    MinFilter = point
    MagFilter = point
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "QuadVertex"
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
    name = "TexturedFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "uniform float CurrentState;"
        "uniform vec4 vFirstColor;"
        "uniform vec4 vSecondColor;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    if (vTexCoord.x < CurrentState)"
        "        FragColor = texture(tex1, vTexCoord) * vFirstColor;"
        "    else"
        "        FragColor = texture(tex0, vTexCoord) * vSecondColor;"
        "}"
    }
}

shader = {
    name = "ColourFragment"
    code = {
        "uniform float CurrentState;"
        "uniform vec4 vFirstColor;"
        "uniform vec4 vSecondColor;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = vTexCoord.x < CurrentState ? vFirstColor : vSecondColor;"
        "}"
    }
}

# Depth-tested, so that a bar in the scene stays in front of its border.
technique = {
    name = "tec0"
    pass = {
        vertex = "QuadVertex"
        fragment = "ColourFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = yes
        ZFunc = lessequal
        ZWriteEnable = yes
        CullMode = none
    }
}

technique = {
    name = "ColorProgress"
    pass = {
        vertex = "QuadVertex"
        fragment = "TexturedFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}
