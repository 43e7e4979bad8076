# The shadow passes of the map. "RenderShadow" draws the shadow casters
# seen from the light, plain black into the shadow texture, which is cleared
# to white first. "RenderShadowToScene" draws the receivers seen from the
# camera: each point is taken into the light's clip space, and where the
# shadow texture is dark the point's colour is written as the amount by
# which the target is darkened (the caller blends zero and the inverse
# source colour).

parameter = {
    name = "ShadowTexture"
    register = 0
    MinFilter = point
    MagFilter = point
    AddressU = clamp
    AddressV = clamp
}

shader = {
    name = "CasterVertex"
    code = {
        "in vec3 inPosition;"
        "uniform mat4 WorldViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (WorldViewMatrix * vec4(inPosition, 1.0));"
        "}"
    }
}

shader = {
    name = "CasterFragment"
    code = {
        "void main()"
        "{"
        "    FragColor = vec4(0.0, 0.0, 0.0, 1.0);"
        "}"
    }
}

shader = {
    name = "ReceiverVertex"
    code = {
        "in vec3 inPosition;"
        "uniform mat4 WorldViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform mat4 ViewToLightProjectionMatrix;"
        "out vec4 vLightPosition;"
        "void main()"
        "{"
        "    vec4 viewPosition = WorldViewMatrix * vec4(inPosition, 1.0);"
        "    gl_Position = ProjectionMatrix * viewPosition;"
        "    vLightPosition = ViewToLightProjectionMatrix * viewPosition;"
        "}"
    }
}

shader = {
    name = "ReceiverFragment"
    code = {
        "uniform sampler2D ShadowTexture;"
        "uniform float ShadowStrength = 0.5;"
        "in vec4 vLightPosition;"
        "void main()"
        "{"
        "    vec2 place = vLightPosition.xy / vLightPosition.w;"
        "    vec2 uv = vec2(0.5 + 0.5 * place.x, 0.5 - 0.5 * place.y);"
        "    float lit = 1.0;"
        "    if (uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0)"
        "        lit = texture(ShadowTexture, uv).r;"
        "    float dark = (1.0 - lit) * ShadowStrength;"
        "    FragColor = vec4(dark, dark, dark, 1.0);"
        "}"
    }
}

technique = {
    name = "RenderShadow"
    pass = {
        vertex = "CasterVertex"
        fragment = "CasterFragment"
        CullMode = none
    }
}

technique = {
    name = "RenderShadowToScene"
    pass = {
        vertex = "ReceiverVertex"
        fragment = "ReceiverFragment"
        ZFunc = lessequal
    }
}
