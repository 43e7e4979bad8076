# The effect of skinned models: every vertex is moved by up to four bones of
# the palette (BoneMatrices, semantic "Bones": each bone's offset times its
# frame's posed matrix, so the result is in world space), then lit by a
# light from the upper front and coloured by the material's diffuse colour.

parameter = { name = "BoneMatrices" semantic = "Bones" }

shader = {
    name = "SkinnedVertex"
    code = {
        "in vec3 inPosition;"
        "in vec3 inNormal;"
        "in vec4 inBlendWeight;"
        "in vec4 inBlendIndices;"
        "uniform mat4 BoneMatrices[32];"
        "uniform mat4 ViewProjectionMatrix;"
        "out vec3 vNormal;"
        "void main()"
        "{"
        "    mat4 skin = mat4(0.0);"
        "    for (int i = 0; i < 4; ++i)"
        "        skin += BoneMatrices[int(inBlendIndices[i])] * inBlendWeight[i];"
        "    vec4 world = skin * vec4(inPosition, 1.0);"
        "    gl_Position = ViewProjectionMatrix * world;"
        "    vNormal = (skin * vec4(inNormal, 0.0)).xyz;"
        "}"
    }
}

shader = {
    name = "SkinnedFragment"
    code = {
        "uniform vec4 Diffuse;"
        "in vec3 vNormal;"
        "void main()"
        "{"
        "    vec3 light = normalize(vec3(0.4, 0.7, -0.6));"
        "    float lit = 0.35 + 0.65 * max(dot(normalize(vNormal), light), 0.0);"
        "    FragColor = vec4(Diffuse.rgb * lit, 1.0);"
        "}"
    }
}

technique = {
    name = "standard"
    pass = {
        vertex = "SkinnedVertex"
        fragment = "SkinnedFragment"
        AlphaBlendEnable = no
        ZEnable = yes
        ZWriteEnable = yes
    }
}
