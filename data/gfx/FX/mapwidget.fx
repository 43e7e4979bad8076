# The map widget's effect: its texture of province colours (tex0) on a
# screen quad. Zoom 2.0 shows the whole texture; a larger zoom shows the part
# round the middle larger, a smaller one the whole smaller in the middle.

parameter = {
    name = "tex0"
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
    name = "MapFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float Zoom;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec2 uv = vec2(0.5) + (vTexCoord - vec2(0.5)) * (2.0 / max(Zoom, 0.001));"
        "    FragColor = texture(tex0, uv);"
        "}"
    }
}

technique = {
    name = "MapWidget"
    pass = {
        vertex = "QuadVertex"
        fragment = "MapFragment"
        AlphaBlendEnable = yes
        SrcBlend = one
        DestBlend = zero
        ZEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}
