# The water surface's own effect: the water texture (tex0) shaded by the
# bump texture (tex1). The world map's sea ("WaterShader") colours its
# water planes from the water colour map (tex0), moved by the noise (tex1)
# over time; the fog of war's mask (tex5) is bound to it but not read.
#
# Beneath the sea lies nothing but the screen's black: the map draws no sea
# floor. Its water is drawn as the water of transparency vAlpha over that
# black, without blending, so that the software renderer does not read the
# screen back under three quarters of a near frame. Where land lies below
# the water's plane (the foot of a coast's wall) the water hides it.

parameter = { name = "tex0" AddressU = wrap AddressV = wrap }
parameter = { name = "tex1" AddressU = wrap AddressV = wrap }
parameter = { name = "tex5" AddressU = clamp AddressV = clamp }
# Set by the map but not read by these stages.
parameter = { name = "Time" }
parameter = { name = "WorldMatrix" }
parameter = { name = "CameraPosition" }
parameter = { name = "LightPosition" }
parameter = { name = "LightDirection" }

shader = {
    name = "WaterVertex"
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
    name = "WaterFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "in vec2 vTexCoord;"
        "void main()"
        "{"
        "    FragColor = texture(tex0, vTexCoord) * (0.5 + texture(tex1, vTexCoord * 4.0));"
        "}"
    }
}

technique = {
    name = "water"
    pass = { vertex = "WaterVertex" fragment = "WaterFragment" }
}

shader = {
    name = "MapWaterVertex"
    code = {
        "in vec3 inPosition;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform float vTime;"
        "out vec2 vColourUv;"
        "out vec2 vNoiseUv;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    vColourUv = inPosition.xz / 120.0;"
        "    vNoiseUv = inPosition.xz / 32.0 + vec2(vTime, vTime * 0.7);"
        "}"
    }
}

shader = {
    name = "MapWaterFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "uniform float vAlpha;"
        "in vec2 vColourUv;"
        "in vec2 vNoiseUv;"
        "void main()"
        "{"
        "    vec3 colour = texture(tex0, vColourUv).rgb * (0.8 + 0.4 * texture(tex1, vNoiseUv).r);"
        "    FragColor = vec4(min(colour, vec3(1.0)) * vAlpha, 1.0);"
        "}"
    }
}

# The sea of a colour map and a noise of one colour each: the colours they
# give everywhere (WaterColour, NoiseColour) in place of reading them,
# which costs the software renderer more than the rest of the sea's pixel.
# The colour, the same for every pixel, is worked out by the vertex and
# handed on unchanged (flat): the software renderer reads a value handed on
# so more cheaply than uniforms in the pixel stage.
shader = {
    name = "MapWaterPlaneVertex"
    code = {
        "in vec3 inPosition;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform vec4 WaterColour;"
        "uniform vec4 NoiseColour;"
        "uniform float vAlpha;"
        "flat out vec4 vColour;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    vec3 colour = WaterColour.rgb * (0.8 + 0.4 * NoiseColour.r);"
        "    vColour = vec4(min(colour, vec3(1.0)) * vAlpha, 1.0);"
        "}"
    }
}

shader = {
    name = "MapWaterOneColourFragment"
    code = {
        "flat in vec4 vColour;"
        "void main()"
        "{"
        "    FragColor = vColour;"
        "}"
    }
}

technique = {
    name = "WaterShader"
    pass = {
        vertex = "MapWaterVertex"
        fragment = "MapWaterFragment"
        AlphaBlendEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "WaterShader_OneColour"
    pass = {
        vertex = "MapWaterPlaneVertex"
        fragment = "MapWaterOneColourFragment"
        AlphaBlendEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}
