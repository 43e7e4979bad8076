# The effect of the figures played by the animation kit: every vertex is
# moved by up to four bones of the palette (BoneMatrices, semantic "Bones":
# each bone's inverse bind matrix times its node's world matrix, so the
# result is in world space; a vertex of no bone, as those of static types,
# is taken there by WorldMatrix), lit by the scene's light (from the upper front
# when none is given) and coloured by the colour texture (tex0). Where the
# texture's alpha is below one half the figure wears its primary colour.
# A figure showing its owner's flag has TextureOffset set to the flag
# atlas's columns and rows and the top-left corner of the owner's cell:
# its texture coordinates are taken into that cell.

parameter = { name = "BoneMatrices" semantic = "Bones" }

parameter = {
    name = "tex0"
    register = 0
    MinFilter = point
    MagFilter = point
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "AvatarVertex"
    code = {
        "in vec3 inPosition;"
        "in vec3 inNormal;"
        "in vec2 inTexCoord0;"
        "in vec4 inBlendWeight;"
        "in vec4 inBlendIndices;"
        "uniform mat4 BoneMatrices[32];"
        "uniform mat4 ViewProjectionMatrix;"
        "uniform mat4 WorldMatrix;"
        "uniform vec4 TextureOffset;"
        "out vec3 vNormal;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    mat4 skin = mat4(0.0);"
        "    for (int i = 0; i < 4; ++i)"
        "        skin += BoneMatrices[int(inBlendIndices[i]) & 31] * inBlendWeight[i];"
        "    if (dot(inBlendWeight, vec4(1.0)) <= 0.0)"
        "        skin = WorldMatrix;"
        "    vec4 world = skin * vec4(inPosition, 1.0);"
        "    gl_Position = ViewProjectionMatrix * world;"
        "    vNormal = (skin * vec4(inNormal, 0.0)).xyz;"
        "    vTexCoord = TextureOffset.x > 0.0 && TextureOffset.y > 0.0 ? inTexCoord0 / TextureOffset.xy + TextureOffset.zw : inTexCoord0;"
        "}"
    }
}

shader = {
    name = "AvatarFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform vec3 LightDirection;"
        "uniform vec4 PrimaryColor;"
        "in vec3 vNormal;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    vec3 towards = length(LightDirection) > 0.0001 ? -normalize(LightDirection) : normalize(vec3(0.4, 0.7, -0.6));"
        "    vec3 normal = length(vNormal) > 0.0001 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);"
        "    float lit = 0.35 + 0.65 * max(dot(normal, towards), 0.0);"
        "    vec4 texel = texture(tex0, vTexCoord);"
        "    vec3 colour = texel.a < 0.5 ? PrimaryColor.rgb : texel.rgb;"
        "    FragColor = vec4(colour * lit, 1.0);"
        "}"
    }
}

technique = {
    name = "Standard"
    pass = {
        vertex = "AvatarVertex"
        fragment = "AvatarFragment"
        AlphaBlendEnable = no
        ZEnable = yes
        ZWriteEnable = yes
    }
}
