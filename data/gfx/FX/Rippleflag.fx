# The effect of the waving flags: the strip (x from the pole to the free end)
# waves along z, the more the farther from the pole (the vertex colour's blue
# holds t squared), with the flag's own animation state; the picture is the
# country's cell of the flag atlas (tex0), FlagCoords holding the atlas's
# columns and rows and the cell's top-left u and v.

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "FlagVertex"
    code = {
        "in vec3 inPosition;"
        "in vec4 inColor0;"
        "in vec2 inTexCoord0;"
        "uniform mat4 WorldMatrix;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform float AnimationState;"
        "uniform vec4 FlagCoords;"
        "out vec2 vTexCoord;"
        "void main()"
        "{"
        "    float free = inColor0.b;"
        "    vec3 position = inPosition;"
        "    position.z += sin(position.x * 1.7 - AnimationState * 3.0) * 0.35 * free;"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(position, 1.0)));"
        "    vec2 cell = vec2(clamp(inTexCoord0.x, 0.0, 1.0), clamp(inTexCoord0.y, 0.0, 1.0));"
        "    vTexCoord = FlagCoords.zw + cell / FlagCoords.xy;"
        "}"
    }
}

shader = {
    name = "FlagFragment"
    code = {
        "uniform sampler2D tex0;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = vec4(texture(tex0, vTexCoord).rgb, 1.0);"
        "}"
    }
}

technique = {
    name = "tec0"
    pass = {
        vertex = "FlagVertex"
        fragment = "FlagFragment"
        CullMode = none
    }
}
