# The world map's terrain effect: the province surfaces (in their own colours
# or in the map mode's country colours), the flat terrain meshes, the coast
# waves, the land and water borders, the highlight of the chosen province
# and the trees. Positions are map units: x the map column, y the height, z
# the map row.
#
# Textures: tex0 the pass's own (base detail, border, shore alpha, trees),
# tex1 the stripes of the map modes, tex2 and tex3 the border colour tables
# (by neighbour and by corner), tex4 the province texture, tex5 the fog of
# war mask over the whole map, tex6 the trees' texture (tex0's) read at its
# nearest texel for the cards of distant trees.

parameter = { name = "tex0" register = 0 MinFilter = linear MagFilter = linear AddressU = wrap AddressV = wrap }
parameter = { name = "tex1" register = 1 MinFilter = linear MagFilter = linear AddressU = wrap AddressV = wrap }
parameter = { name = "tex2" register = 2 MinFilter = point MagFilter = point AddressU = clamp AddressV = clamp }
parameter = { name = "tex3" register = 3 MinFilter = point MagFilter = point AddressU = clamp AddressV = clamp }
parameter = { name = "tex4" register = 4 MinFilter = linear MagFilter = linear AddressU = clamp AddressV = clamp }
parameter = { name = "tex5" register = 5 MinFilter = linear MagFilter = linear AddressU = clamp AddressV = clamp }
parameter = { name = "tex6" register = 6 MinFilter = point MagFilter = point AddressU = wrap AddressV = wrap }
# Set by the map but not read by these stages.
parameter = { name = "WorldViewProjectionMatrix" }
parameter = { name = "WorldMatrix" }

# ---- Province surfaces ----
# The light's direction is the same for every pixel: the vertex works it
# out and hands it on unchanged. The height over WaterHeight is the clip
# distance: where the map's sea hides what lies below its plane, the map
# sets the plane's height and switches the clip on; left alone, nothing is
# below it.

shader = {
    name = "SurfaceVertex"
    code = {
        "in vec3 inPosition;"
        "in vec4 inNormal;"
        "in vec2 inTexCoord1;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform vec4 LightDirection;"
        "uniform float WaterHeight = -1.0e30;"
        "out vec3 vNormal;"
        "flat out vec3 vToLight;"
        "out vec2 vProvinceUv;"
        "out vec2 vDetailUv;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    gl_ClipDistance[0] = inPosition.y - WaterHeight;"
        "    vNormal = inNormal.xyz / 32767.0;"
        "    vToLight = -normalize(LightDirection.xyz + vec3(0.0, -1e-4, 0.0));"
        "    vProvinceUv = inTexCoord1;"
        "    vDetailUv = inPosition.xz / 16.0;"
        "}"
    }
}

# The province's own colours, with the base texture as fine detail.
shader = {
    name = "SurfaceGraphicalFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex4;"
        "in vec3 vNormal;"
        "flat in vec3 vToLight;"
        "in vec2 vProvinceUv;"
        "in vec2 vDetailUv;"
        "void main()"
        "{"
        "    float length2 = dot(vNormal, vNormal);"
        "    float facing = length2 > 0.0 ? dot(vNormal, vToLight) * inversesqrt(length2) : vToLight.y;"
        "    float light = 0.55 + 0.45 * max(facing, 0.0);"
        "    vec3 detail = texture(tex0, vDetailUv).rgb;"
        "    vec3 colour = texture(tex4, vProvinceUv).rgb * (0.75 + 0.5 * detail);"
        "    FragColor = vec4(min(colour * light, vec3(1.0)), 1.0);"
        "}"
    }
}

# The province's own colours over a base texture of one colour: the colour
# it gives everywhere (DetailColour) in place of reading it, worked out by
# the vertex and handed on unchanged (flat), as the borders and the sea take
# theirs.
shader = {
    name = "SurfaceOneColourVertex"
    code = {
        "in vec3 inPosition;"
        "in vec4 inNormal;"
        "in vec2 inTexCoord1;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform vec4 LightDirection;"
        "uniform vec4 DetailColour;"
        "uniform float WaterHeight = -1.0e30;"
        "out vec3 vNormal;"
        "flat out vec3 vToLight;"
        "out vec2 vProvinceUv;"
        "flat out vec3 vDetail;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    gl_ClipDistance[0] = inPosition.y - WaterHeight;"
        "    vNormal = inNormal.xyz / 32767.0;"
        "    vToLight = -normalize(LightDirection.xyz + vec3(0.0, -1e-4, 0.0));"
        "    vProvinceUv = inTexCoord1;"
        "    vDetail = 0.75 + 0.5 * DetailColour.rgb;"
        "}"
    }
}

shader = {
    name = "SurfaceGraphicalOneColourFragment"
    code = {
        "uniform sampler2D tex4;"
        "in vec3 vNormal;"
        "flat in vec3 vToLight;"
        "in vec2 vProvinceUv;"
        "flat in vec3 vDetail;"
        "void main()"
        "{"
        "    float length2 = dot(vNormal, vNormal);"
        "    float facing = length2 > 0.0 ? dot(vNormal, vToLight) * inversesqrt(length2) : vToLight.y;"
        "    float light = 0.55 + 0.45 * max(facing, 0.0);"
        "    vec3 colour = texture(tex4, vProvinceUv).rgb * vDetail;"
        "    FragColor = vec4(min(colour * light, vec3(1.0)), 1.0);"
        "}"
    }
}

# The map mode's colours: the first colour striped with the second.
shader = {
    name = "SurfaceGeneralFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform sampler2D tex1;"
        "uniform vec3 CountryColor1;"
        "uniform vec3 CountryColor2;"
        "in vec3 vNormal;"
        "flat in vec3 vToLight;"
        "in vec2 vProvinceUv;"
        "in vec2 vDetailUv;"
        "void main()"
        "{"
        "    float length2 = dot(vNormal, vNormal);"
        "    float facing = length2 > 0.0 ? dot(vNormal, vToLight) * inversesqrt(length2) : vToLight.y;"
        "    float light = 0.55 + 0.45 * max(facing, 0.0);"
        "    float stripe = texture(tex1, vDetailUv * 2.0).r;"
        "    vec3 colour = mix(CountryColor1, CountryColor2, stripe) * (0.85 + 0.3 * texture(tex0, vDetailUv).rgb);"
        "    FragColor = vec4(min(colour * light, vec3(1.0)), 1.0);"
        "}"
    }
}

# The map mode's colours over a stripe texture and a base texture of one
# colour each: the colours they give everywhere (StripeColour, DetailColour)
# in place of reading them, so that the province's colour is the same for
# every pixel, worked out by the vertex and handed on unchanged (flat).
shader = {
    name = "SurfaceGeneralOneColourVertex"
    code = {
        "in vec3 inPosition;"
        "in vec4 inNormal;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform vec4 LightDirection;"
        "uniform vec3 CountryColor1;"
        "uniform vec3 CountryColor2;"
        "uniform vec4 StripeColour;"
        "uniform vec4 DetailColour;"
        "uniform float WaterHeight = -1.0e30;"
        "out vec3 vNormal;"
        "flat out vec3 vToLight;"
        "flat out vec3 vColour;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    gl_ClipDistance[0] = inPosition.y - WaterHeight;"
        "    vNormal = inNormal.xyz / 32767.0;"
        "    vToLight = -normalize(LightDirection.xyz + vec3(0.0, -1e-4, 0.0));"
        "    vColour = mix(CountryColor1, CountryColor2, StripeColour.r) * (0.85 + 0.3 * DetailColour.rgb);"
        "}"
    }
}

shader = {
    name = "SurfaceGeneralOneColourFragment"
    code = {
        "in vec3 vNormal;"
        "flat in vec3 vToLight;"
        "flat in vec3 vColour;"
        "void main()"
        "{"
        "    float length2 = dot(vNormal, vNormal);"
        "    float facing = length2 > 0.0 ? dot(vNormal, vToLight) * inversesqrt(length2) : vToLight.y;"
        "    float light = 0.55 + 0.45 * max(facing, 0.0);"
        "    FragColor = vec4(min(vColour * light, vec3(1.0)), 1.0);"
        "}"
    }
}

shader = {
    name = "HighlightFragment"
    code = {
        "uniform float vAlpha;"
        "void main()"
        "{"
        "    FragColor = vec4(vAlpha, vAlpha, vAlpha, vAlpha);"
        "}"
    }
}

# ---- Flat terrain (positions only) ----

shader = {
    name = "PtiVertex"
    code = {
        "in vec3 inPosition;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform float WaterHeight = -1.0e30;"
        "out vec2 vDetailUv;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    gl_ClipDistance[0] = inPosition.y - WaterHeight;"
        "    vDetailUv = inPosition.xz / 16.0;"
        "}"
    }
}

shader = {
    name = "PtiFragment"
    code = {
        "uniform sampler2D tex0;"
        "in vec2 vDetailUv;"
        "void main()"
        "{"
        "    FragColor = vec4(texture(tex0, vDetailUv).rgb, 1.0);"
        "}"
    }
}

# ---- Coast waves: the shore value runs from the coast out to sea ----

shader = {
    name = "WavesVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform float vTime;"
        "out vec2 vShoreUv;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    vShoreUv = vec2(inTexCoord0.x / 32767.0 + vTime, 0.5);"
        "}"
    }
}

shader = {
    name = "WavesFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float vAlpha;"
        "in vec2 vShoreUv;"
        "void main()"
        "{"
        "    vec4 shore = texture(tex0, vShoreUv);"
        "    FragColor = vec4(shore.rgb, shore.a * vAlpha);"
        "}"
    }
}

# The waves over a sea of one colour (SeaColour) that nothing else lies
# below: the colour and alpha blending them over it would give, drawn
# unblended, and none where the waves' alpha test (below) lets nothing
# through.
shader = {
    name = "WavesOverSeaFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float vAlpha;"
        "uniform vec4 SeaColour;"
        "in vec2 vShoreUv;"
        "void main()"
        "{"
        "    vec4 shore = texture(tex0, vShoreUv);"
        "    float alpha = shore.a * vAlpha;"
        "    if (alpha * 255.0 < 7.5)"
        "        discard;"
        "    FragColor = vec4(mix(SeaColour.rgb, shore.rgb, alpha), alpha * alpha + 1.0 - alpha);"
        "}"
    }
}

# The waves over that sea of a shore texture whose texels share one colour
# (ShoreColour) and whose alpha rises by equal steps along its rows: the
# ramp its filtered read gives, worked out in place of reading it, which
# costs the software renderer the most of the waves' pixel. ShoreRamp holds
# the texels across, the first texel's alpha and the step. The shore value
# is handed on counted from the first texel's middle; the ramp rises to the
# last texel's middle, then falls back to the first's alpha as the read,
# wrapped, blends the two.
shader = {
    name = "WavesRampVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform float vTime;"
        "uniform float vAlpha;"
        "uniform vec4 ShoreRamp;"
        "uniform vec4 ShoreColour;"
        "uniform vec4 SeaColour;"
        "out float vShore;"
        "flat out vec4 vRamp;"
        "flat out vec3 vSea;"
        "flat out vec3 vRise;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    vShore = inTexCoord0.x / 32767.0 + vTime - 0.5 / ShoreRamp.x;"
        "    vRamp = vec4(ShoreRamp.x, ShoreRamp.x - 1.0, ShoreRamp.y * vAlpha, ShoreRamp.z * vAlpha);"
        "    vSea = SeaColour.rgb;"
        "    vRise = ShoreColour.rgb - SeaColour.rgb;"
        "}"
    }
}

shader = {
    name = "WavesRampOverSeaFragment"
    code = {
        "in float vShore;"
        "flat in vec4 vRamp;"
        "flat in vec3 vSea;"
        "flat in vec3 vRise;"
        "void main()"
        "{"
        "    float texel = vRamp.x * fract(vShore);"
        "    float alpha = vRamp.z + vRamp.w * min(texel, vRamp.y * (vRamp.x - texel));"
        "    if (alpha * 255.0 < 7.5)"
        "        discard;"
        "    FragColor = vec4(vSea + vRise * alpha, alpha * alpha + 1.0 - alpha);"
        "}"
    }
}

# ---- Borders: province and neighbour codes, then across and along ----
# The codes arrive as the stored shorts: a province code over 32767 is the
# province's column in the colour tables, the neighbour's (or the corner's
# ordinal) its row; across and along run from 0 to 8191. The three corners
# of a border triangle carry the same codes, so the vertex reads the colour
# tables and hands the colour on unchanged (flat): every pixel of the
# triangle would read the same texels.

shader = {
    name = "BorderVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "in vec2 inTexCoord1;"
        "in vec2 inTexCoord2;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform sampler2D tex2;"
        "uniform sampler2D tex3;"
        "flat out vec3 vTable;"
        "out vec2 vStripUv;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition + vec3(0.0, 0.01, 0.0), 1.0));"
        "    vec2 codes = inTexCoord0 / 32767.0;"
        "    vec2 corner = vec2(inTexCoord0.x, inTexCoord2.y) / 32767.0;"
        "    vTable = max(texture(tex2, codes), texture(tex3, corner)).rgb;"
        "    vStripUv = inTexCoord1 / 8191.0;"
        "}"
    }
}

# The strip's shape from tex0, its colour from the colour tables; the
# camera height thins the lines as the map is zoomed out.
shader = {
    name = "BorderFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float vHeight;"
        "flat in vec3 vTable;"
        "in vec2 vStripUv;"
        "void main()"
        "{"
        "    vec4 shape = texture(tex0, vStripUv);"
        "    float fade = clamp(1.2 - vHeight / 600.0, 0.3, 1.0);"
        "    FragColor = vec4(vTable * shape.rgb, shape.a * fade);"
        "}"
    }
}

# Borders of a shape texture of one colour: the colour it gives
# everywhere (ShapeColour) in place of reading it, so the whole of a
# triangle's colour, the tables' times the shape's faded by the camera's
# height, is worked out by the vertex and handed on unchanged (flat): the
# software renderer reads a value handed on more cheaply than a texture or
# a uniform in the pixel stage.
shader = {
    name = "BorderOneColourVertex"
    code = {
        "in vec3 inPosition;"
        "in vec2 inTexCoord0;"
        "in vec2 inTexCoord2;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "uniform sampler2D tex2;"
        "uniform sampler2D tex3;"
        "uniform vec4 ShapeColour;"
        "uniform float vHeight;"
        "flat out vec4 vColour;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition + vec3(0.0, 0.01, 0.0), 1.0));"
        "    vec3 codes = vec3(inTexCoord0, inTexCoord2.y) / 32767.0;"
        "    vec4 table = max(texture(tex2, codes.xy), texture(tex3, codes.xz));"
        "    float fade = clamp(1.2 - vHeight / 600.0, 0.3, 1.0);"
        "    vColour = vec4(table.rgb * ShapeColour.rgb, ShapeColour.a * fade);"
        "}"
    }
}

shader = {
    name = "BorderOneColourFragment"
    code = {
        "flat in vec4 vColour;"
        "void main()"
        "{"
        "    FragColor = vColour;"
        "}"
    }
}

# ---- Trees ----
# The texture coordinates and, for a far figure's card, where the pixel lies
# on the card's square travel in one output (0 for a whole tree's vertex,
# which nothing cuts): the renderer then sets up one value less for each
# triangle.

shader = {
    name = "TreeVertex"
    code = {
        "in vec3 inPosition;"
        "in vec3 inNormal;"
        "in vec2 inTexCoord0;"
        "uniform mat4 ViewMatrix;"
        "uniform mat4 ProjectionMatrix;"
        "out vec4 vTexCard;"
        "void main()"
        "{"
        "    gl_Position = ProjectionMatrix * (ViewMatrix * vec4(inPosition, 1.0));"
        "    vTexCard = vec4(inTexCoord0, inNormal.y > 1.5 ? inNormal.xz : vec2(0.0));"
        "}"
    }
}

# A tree in the fog of war (vFOW 1) is drawn darker; a card is cut to its
# square.
shader = {
    name = "TreeFragment"
    code = {
        "uniform sampler2D tex0;"
        "uniform float vFOW;"
        "in vec4 vTexCard;"
        "void main()"
        "{"
        "    if (max(vTexCard.z, vTexCard.w) > 1.0)"
        "        discard;"
        "    vec4 texel = texture(tex0, vTexCard.xy);"
        "    FragColor = vec4(texel.rgb * (1.0 - 0.5 * vFOW), texel.a);"
        "}"
    }
}

# A distant tree's card stands a few pixels across: it reads its texture
# (tex6) at the nearest texel, which looks there as the filtered read does
# and which the software renderer takes several times faster.
shader = {
    name = "TreeFarFragment"
    code = {
        "uniform sampler2D tex6;"
        "uniform float vFOW;"
        "in vec4 vTexCard;"
        "void main()"
        "{"
        "    if (max(vTexCard.z, vTexCard.w) > 1.0)"
        "        discard;"
        "    vec4 texel = texture(tex6, vTexCard.xy);"
        "    FragColor = vec4(texel.rgb * (1.0 - 0.5 * vFOW), texel.a);"
        "}"
    }
}

# The ground and the flat terrain are opaque: their passes switch the alpha
# test off. Every triangle of the province surfaces turns its front to the
# eye, the surface's up and the coast walls' out to sea: the faces turned
# away lie behind a hill or under the land, so the surfaces' passes cull
# them.
technique = {
    name = "TerrainShader_Graphical"
    pass = {
        vertex = "SurfaceVertex"
        fragment = "SurfaceGraphicalFragment"
        AlphaTestEnable = no
        CullMode = cw
    }
}

technique = {
    name = "TerrainShader_Graphical_OneColour"
    pass = {
        vertex = "SurfaceOneColourVertex"
        fragment = "SurfaceGraphicalOneColourFragment"
        AlphaTestEnable = no
        CullMode = cw
    }
}

technique = {
    name = "TerrainShader_General"
    pass = {
        vertex = "SurfaceVertex"
        fragment = "SurfaceGeneralFragment"
        AlphaTestEnable = no
        CullMode = cw
    }
}

technique = {
    name = "TerrainShader_General_OneColour"
    pass = {
        vertex = "SurfaceGeneralOneColourVertex"
        fragment = "SurfaceGeneralOneColourFragment"
        AlphaTestEnable = no
        CullMode = cw
    }
}

technique = {
    name = "TerrainShader_Highlight"
    pass = {
        vertex = "SurfaceVertex"
        fragment = "HighlightFragment"
        AlphaBlendEnable = yes
        SrcBlend = one
        DestBlend = one
        ZWriteEnable = no
        ZFunc = lessequal
        CullMode = cw
    }
}

technique = {
    name = "PTIShader"
    pass = {
        vertex = "PtiVertex"
        fragment = "PtiFragment"
        AlphaTestEnable = no
        CullMode = none
    }
}

# The faintest waves are left out: an alpha below 8 steps of 255 is not
# drawn.
technique = {
    name = "WavesShader"
    pass = {
        vertex = "WavesVertex"
        fragment = "WavesFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        AlphaTestEnable = yes
        AlphaFunc = greaterequal
        AlphaRef = 8
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "WavesShader_OverSea"
    pass = {
        vertex = "WavesVertex"
        fragment = "WavesOverSeaFragment"
        AlphaBlendEnable = no
        AlphaTestEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "WavesShader_OverSea_Ramp"
    pass = {
        vertex = "WavesRampVertex"
        fragment = "WavesRampOverSeaFragment"
        AlphaBlendEnable = no
        AlphaTestEnable = no
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "TerrainShader_Border"
    pass = {
        vertex = "BorderVertex"
        fragment = "BorderFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "TerrainShader_Border_OneColour"
    pass = {
        vertex = "BorderOneColourVertex"
        fragment = "BorderOneColourFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "TerrainShader_WaterBorder"
    pass = {
        vertex = "BorderVertex"
        fragment = "BorderFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZWriteEnable = no
        CullMode = none
    }
}

technique = {
    name = "TerrainShader_WaterBorder_OneColour"
    pass = {
        vertex = "BorderOneColourVertex"
        fragment = "BorderOneColourFragment"
        AlphaBlendEnable = yes
        SrcBlend = srcalpha
        DestBlend = invsrcalpha
        ZWriteEnable = no
        CullMode = none
    }
}

# A tree's mesh is closed (its trunk's top lies inside the crown, its foot on
# the ground): where the texture is opaque, as the map's tree texture is
# everywhere, its back faces lie behind its front ones, so they are culled.
# What the alpha test keeps is drawn opaque, whatever the pass before left
# the blending at.
technique = {
    name = "TreeShader"
    pass = {
        vertex = "TreeVertex"
        fragment = "TreeFragment"
        AlphaBlendEnable = no
        AlphaTestEnable = yes
        AlphaFunc = greater
        AlphaRef = 128
        CullMode = ccw
    }
}

# The same over a texture opaque everywhere: every read passes the alpha
# test, so the pass goes without it.
technique = {
    name = "TreeShader_Opaque"
    pass = {
        vertex = "TreeVertex"
        fragment = "TreeFragment"
        AlphaBlendEnable = no
        AlphaTestEnable = no
        CullMode = ccw
    }
}

# The distant trees' cards, over any texture and over an opaque one.
technique = {
    name = "TreeShader_Far"
    pass = {
        vertex = "TreeVertex"
        fragment = "TreeFarFragment"
        AlphaBlendEnable = no
        AlphaTestEnable = yes
        AlphaFunc = greater
        AlphaRef = 128
        CullMode = ccw
    }
}

technique = {
    name = "TreeShader_Far_Opaque"
    pass = {
        vertex = "TreeVertex"
        fragment = "TreeFarFragment"
        AlphaBlendEnable = no
        AlphaTestEnable = no
        CullMode = ccw
    }
}
