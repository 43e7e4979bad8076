# The effect of scrolling sprites: the texture shifted along u by
# CurrentState (one step of the sprite's scroll positions at a time),
# repeating, alpha-blended over what lies below. Without a texture the
# rectangle is drawn in flat grey (tec0).

parameter = {
    name = "tex0"
    MinFilter = point
    MagFilter = point
    AddressU = wrap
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
    name = "ScrollFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float CurrentState;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = texture(tex0, vTexCoord + vec2(CurrentState, 0.0));"
        "}"
    }
}

shader = {
    name = "PlainFragment"
    code = "void main() { FragColor = vec4(0.5, 0.5, 0.5, 1.0); }"
}

technique = {
    name = "tec0"
    pass = {
        vertex = "QuadVertex"
        fragment = "PlainFragment"
        AlphaBlendEnable = no
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "ScrollTech"
    pass = {
        vertex = "QuadVertex"
        fragment = "ScrollFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}
