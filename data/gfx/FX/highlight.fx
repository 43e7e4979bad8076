# The city view's models: the material's diffuse colour lit by the scene's
# light, faded into the sky's haze (221, 238, 255) from FogStart to FogEnd
# of the distance along the view. "TGlowAndTexture" adds a warm glow to the
# building under the mouse; "NoLighting" (the sky) shows the plain colour,
# without light or haze.

shader = {
    name = "CityVertex"
    code = {
        "in vec3 inPosition;"
        "in vec3 inNormal;"
        "uniform mat4 WorldMatrix;"
        "uniform mat4 WorldViewMatrix;"
        "uniform mat4 WorldViewProjectionMatrix;"
        "out vec3 vNormal;"
        "out float vDepth;"
        "void main()"
        "{"
        "    gl_Position = WorldViewProjectionMatrix * vec4(inPosition, 1.0);"
        "    vNormal = (WorldMatrix * vec4(inNormal, 0.0)).xyz;"
        "    vDepth = (WorldViewMatrix * vec4(inPosition, 1.0)).z;"
        "}"
    }
}

shader = {
    name = "CityNoGlow"
    code = {
        "uniform vec4 Diffuse;"
        "uniform vec4 LightDirection;"
        "uniform vec4 LightColor;"
        "uniform vec4 LightAmbient;"
        "uniform float FogStart;"
        "uniform float FogEnd;"
        "in vec3 vNormal;"
        "in float vDepth;"
        "void main()"
        "{"
        "    float light = max(dot(normalize(vNormal), -normalize(LightDirection.xyz)), 0.0);"
        "    vec3 colour = min(LightAmbient.rgb + LightColor.rgb * light, vec3(1.0)) * Diffuse.rgb;"
        "    colour = min(colour + vec3(0.0, 0.0, 0.0), vec3(1.0));"
        "    float clear = clamp((FogEnd - vDepth) / max(FogEnd - FogStart, 1.0), 0.0, 1.0);"
        "    FragColor = vec4(mix(vec3(221.0, 238.0, 255.0) / 255.0, colour, clear), 1.0);"
        "}"
    }
}

shader = {
    name = "CityGlow"
    code = {
        "uniform vec4 Diffuse;"
        "uniform vec4 LightDirection;"
        "uniform vec4 LightColor;"
        "uniform vec4 LightAmbient;"
        "uniform float FogStart;"
        "uniform float FogEnd;"
        "in vec3 vNormal;"
        "in float vDepth;"
        "void main()"
        "{"
        "    float light = max(dot(normalize(vNormal), -normalize(LightDirection.xyz)), 0.0);"
        "    vec3 colour = min(LightAmbient.rgb + LightColor.rgb * light, vec3(1.0)) * Diffuse.rgb;"
        "    colour = min(colour + vec3(0.35, 0.3, 0.1), vec3(1.0));"
        "    float clear = clamp((FogEnd - vDepth) / max(FogEnd - FogStart, 1.0), 0.0, 1.0);"
        "    FragColor = vec4(mix(vec3(221.0, 238.0, 255.0) / 255.0, colour, clear), 1.0);"
        "}"
    }
}

shader = {
    name = "CityPlain"
    code = {
        "uniform vec4 Diffuse;"
        "void main()"
        "{"
        "    FragColor = vec4(Diffuse.rgb, 1.0);"
        "}"
    }
}

technique = {
    name = "NoGlow"
    pass = { vertex = "CityVertex" fragment = "CityNoGlow" }
}

technique = {
    name = "TGlowAndTexture"
    pass = { vertex = "CityVertex" fragment = "CityGlow" }
}

technique = {
    name = "NoLighting"
    pass = { vertex = "CityVertex" fragment = "CityPlain" }
}
