# The effect of sprites and buttons: the frame of a strip texture (its u
# moved by vXOffset), tinted by Color, alpha-blended over what lies below.
# One technique per button state: up, over (lighter), down (darker) and
# disable (grey).

shader = {
    name = "SpriteVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "uniform mat4 WorldViewProjectionMatrix;"
        "uniform float vXOffset;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
        "    vTexCoord = inTexCoord0 + vec2(vXOffset, 0.0);"
        "}"
    }
}

shader = {
    name = "UpFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform vec4 Color = vec4(1.0, 1.0, 1.0, 1.0);"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = texture(tex0, vTexCoord) * Color;"
        "}"
    }
}

shader = {
    name = "OverFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform vec4 Color = vec4(1.0, 1.0, 1.0, 1.0);"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec4 texel = texture(tex0, vTexCoord) * Color;"
        "    FragColor = vec4(min(texel.rgb * 1.25, vec3(1.0)), texel.a);"
        "}"
    }
}

shader = {
    name = "DownFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform vec4 Color = vec4(1.0, 1.0, 1.0, 1.0);"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec4 texel = texture(tex0, vTexCoord) * Color;"
        "    FragColor = vec4(texel.rgb * 0.75, texel.a);"
        "}"
    }
}

shader = {
    name = "DisableFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform vec4 Color = vec4(1.0, 1.0, 1.0, 1.0);"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec4 texel = texture(tex0, vTexCoord) * Color;"
        "    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));"
        "    FragColor = vec4(vec3(grey), texel.a);"
        "}"
    }
}

technique = {
    name = "up"
    pass = {
        vertex = "SpriteVertex"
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
        vertex = "SpriteVertex"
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
        vertex = "SpriteVertex"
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
        vertex = "SpriteVertex"
        fragment = "DisableFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}
