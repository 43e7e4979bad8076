# The rivers of the world map ("RiverShader"): each river is one strip whose
# first texture pair runs across it (u: 1 on one bank, 0 on the other; v:
# the fade-in of its first stretch) and whose second pair runs along it.
# The body (tex0) is moved along the river by the movement texture (tex1)
# over time, tinted by the water colour map (tex3), and the fog of war
# (tex5) dims what is hidden.

parameter = { name = "tex0" AddressU = wrap AddressV = wrap }
parameter = { name = "tex1" AddressU = wrap AddressV = wrap }
parameter = { name = "tex3" AddressU = clamp AddressV = clamp }
parameter = { name = "tex5" AddressU = clamp AddressV = clamp }
# Set by the map but not read by these stages.
parameter = { name = "WorldMatrix" }
parameter = { name = "AbsoluteWorldMatrix" }

shader = {
    name = "RiverVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "in vec2 inTexCoord1;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform float vTime;"
        "out vec2 vAcross;"
        "out vec2 vAlong;"
        "out vec2 vMapUv;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    vAcross = inTexCoord0;"
        "    vAlong = vec2(inTexCoord1.x, inTexCoord1.y - vTime * 0.2);"
        "    vMapUv = inPosition.xz;"
        "}"
    }
}

shader = {
    name = "RiverFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "uniform sampler2D tex3;"
        "uniform sampler2D tex5;"
        "in vec2 vAcross;"
        "in vec2 vAlong;"
        "in vec2 vMapUv;"
        "void main()"
        "{"
        "    vec2 size3 = vec2(textureSize(tex3, 0));"
        "    vec2 size5 = vec2(textureSize(tex5, 0));"
        "    vec3 tint = size3.x > 1.0 ? texture(tex3, vMapUv / (size3 * 8.0)).rgb : vec3(0.2, 0.35, 0.5);"
        "    vec3 body = texture(tex0, vAlong).rgb * (0.75 + 0.5 * texture(tex1, vAlong * 0.5).r);"
        "    float fog = size5.x > 1.0 ? texture(tex5, vMapUv / (size5 * 4.0)).r : 1.0;"
        "    float banks = 1.0 - abs(vAcross.x * 2.0 - 1.0);"
        "    float alpha = smoothstep(0.0, 0.35, banks) * min(1.0, vAcross.y * 2.0 + 0.0001) * 0.85;"
        "    FragColor = vec4(mix(tint, body, 0.5) * (0.6 + 0.4 * fog), alpha);"
        "}"
    }
}

technique = {
    name = "RiverShader"
    pass = {
        vertex = "RiverVertex"
        fragment = "RiverFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZWriteEnable = no
        CullMode = none
    }
}
