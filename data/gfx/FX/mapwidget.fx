# The map widget's effect: its texture of province colours (tex0) on a
# screen quad. Zoom 1.0 (the peace window's) shows the whole texture; a
# larger zoom shows the part round the middle larger, a smaller one the whole
# smaller in the middle, black around it.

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
        "    vec2 uv = vec2(0.5) + (vTexCoord - vec2(0.5)) / max(Zoom, 0.001);"
        "    bool inside = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));"
        "    FragColor = inside ? texture(tex0, uv) : vec4(0.0, 0.0, 0.0, 1.0);"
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
