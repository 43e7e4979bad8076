# Projections: a picture laid onto what its owner draws, seen from a camera
# straight above. TextureMatrix takes the owner's own points into the
# picture (x and y from 0 to 1 across it); Alpha fades and pulses it.
# Outside the picture nothing is drawn.

parameter = {
    name = "tex0"
    register = 0
    MinFilter = linear
    MagFilter = linear
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "ProjectVertex"
    code = {
        "in vec3 inPosition;"
        "uniform mat4 WorldViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform mat4 TextureMatrix;"
        "out vec4 vPicture;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (WorldViewMatrix * vec4(inPosition, 1.0));"
        "    vPicture = TextureMatrix * vec4(inPosition, 1.0);"
        "}"
    }
}

shader = {
    name = "ProjectFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float Alpha;"
        "in vec4 vPicture;"
        "void main()"
        "{"
        "    vec2 at = vPicture.xy / vPicture.w;"
        "    if (at.x < 0.0 || at.x > 1.0 || at.y < 0.0 || at.y > 1.0)"
        "        discard;"
        "    vec4 texel = texture(tex0, at);"
        "    FragColor = vec4(texel.rgb, texel.a * Alpha);"
        "}"
    }
}

technique = {
    name = "project"
    pass = { vertex = "ProjectVertex" fragment = "ProjectFragment" }
}
