/*
 * Builds and keeps the map data of one province, from its pixels to the places where its city,
 * units, port, siege, manufactory and name are drawn. Pixels come in through AddPixel, and
 * CalculateCentre then derives the centre from them, makes them relative to the origin and resets
 * the drawing positions to a default. ReadPositionKey has to run after that, or its positions are
 * overwritten. WriteBlock compares against the same default to decide what to write. The
 * constructor, the adjacency changes and CalculateCentre each move a revision counter shared by
 * all templates, which tells the map's searches that their input changed.
 */
#include "game/map/provincetemplate.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/definitions/localise.h"
#include "game/map/map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// What CalculateCentre starts from: an origin beyond any pixel and a
// distance beyond any offset.
constexpr int32_t ORIGIN_START = 10000;
// A pixel becomes the default position only if its offset, |x| + |y|, is smaller than this.
constexpr int32_t BEST_DISTANCE_START = 200000;
// The name label stands this far below the default position.
constexpr float TEXT_OFFSET = 2.0f;

// Rounded to one decimal, as the positions file holds it.
float RoundToTenth(float value)
{
    // Halves go up, towards positive infinity: 12.34 becomes floor(123.9) / 10 = 12.3, and -0.25
    // becomes -0.2.
    return std::floor(value * 10.0f + 0.5f) / 10.0f;
}

CFloatPoint Rounded(const CFloatPoint& point)
{
    return CFloatPoint(RoundToTenth(point.x), RoundToTenth(point.y));
}
} // namespace

CProvinceTemplate::CProvinceTemplate(int32_t id, int32_t colour) : m_color(colour), m_id(id)
{
    const CMap* map = GetMap();
    m_land = map == nullptr || id < map->GetSeaStart();
    m_name = Localise("PROV" + std::to_string(id));
    s_revision.fetch_add(1, std::memory_order_relaxed);
}

CProvinceTemplate::~CProvinceTemplate()
{
    // Figures still shown are destroyed through the graphics system, which must therefore still
    // exist when a template that has figures goes away.
    ClearFigures();
}

void CProvinceTemplate::AddAdjacency(const CAdjacency& adjacency)
{
    // The first entry for a neighbour wins, and a later one is dropped together with its kind and
    // sea zone. Changing an existing entry takes SetAdjacency.
    if (!IsNeighbour(adjacency.neighbour))
        m_adjacencies.push_back(adjacency);
    s_revision.fetch_add(1, std::memory_order_relaxed);
}

void CProvinceTemplate::SetAdjacency(int32_t index, int32_t kind, int32_t through)
{
    // An index outside the entries throws std::out_of_range; a negative one becomes a huge size_t
    // and throws too. The neighbour itself cannot be changed here.
    CAdjacency& adjacency = m_adjacencies.at(static_cast<size_t>(index));
    adjacency.kind = kind;
    adjacency.through = through;
    s_revision.fetch_add(1, std::memory_order_relaxed);
}

int32_t CProvinceTemplate::GetNeighbourId(int32_t index) const
{
    if (index < 0 || index >= GetAdjacencyCount())
        return 0;
    return m_adjacencies[static_cast<size_t>(index)].neighbour;
}

int32_t CProvinceTemplate::FindNeighbourIndex(int32_t id) const
{
    // AddAdjacency keeps neighbours unique, so the first match is the only one.
    for (size_t i = 0; i < m_adjacencies.size(); ++i)
        if (m_adjacencies[i].neighbour == id)
            return static_cast<int32_t>(i);
    return -1;
}

bool CProvinceTemplate::IsEnclosedSea() const
{
    const CMap* map = GetMap();
    if (map == nullptr || m_land)
        return false;
    // The template of each neighbour is used without a null check, so every listed id must have
    // one in the map by the time this is called.
    return std::all_of(m_adjacencies.begin(), m_adjacencies.end(), [map](const CAdjacency& adjacency) {
        return map->GetProvinceTemplate(adjacency.neighbour)->IsLand();
    });
}

bool CProvinceTemplate::IsIsland() const
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return true;
    if (!m_land)
        return false;
    // The kind of the border is not looked at: a land province joined to other land only by a sea
    // crossing is not an island here.
    return std::none_of(m_adjacencies.begin(), m_adjacencies.end(), [map](const CAdjacency& adjacency) {
        return map->GetProvinceTemplate(adjacency.neighbour)->IsLand();
    });
}

const CPixelPath* CProvinceTemplate::GetPath(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_paths.size())
        return nullptr;
    return m_paths[static_cast<size_t>(index)].get();
}

bool CProvinceTemplate::ReadPositionKey(CScriptReader& reader, int32_t keyId)
{
    // Point keys choose a target and share the reading code after the switch; float keys read
    // straight into their field and return.
    CFloatPoint* position = nullptr;
    switch (keyId) {
    case KEYWORD_SIEGE: position = &m_siegePosition; break;
    case KEYWORD_CITY: position = &m_cityPosition; break;
    case KEYWORD_MANUFACTORY: position = &m_manufactoryPosition; break;
    case KEYWORD_TEXT_POSITION: position = &m_textPosition; break;
    case KEYWORD_PORT_ROTATION: reader.ReadFloat(m_portRotation); return true;
    case KEYWORD_CITY_NUDGE: reader.ReadFloat(m_cityNudge); return true;
    case KEYWORD_MANUFACTORY_NUDGE: reader.ReadFloat(m_manufactoryNudge); return true;
    case KEYWORD_TEXT_ROTATION: reader.ReadFloat(m_textRotation); return true;
    case KEYWORD_TEXT_SCALE: reader.ReadFloat(m_textScale); return true;
    case KEYWORD_SIEGE_NUDGE: reader.ReadFloat(m_siegeNudge); return true;
    default: return false;
    }
    // The value is read into a copy, so a point that the map refuses leaves the old position in
    // place. The answer is still true, because the key was recognised and its value consumed.
    CFloatPoint point = *position;
    reader.ReadFloatPoint(point.x, point.y);
    // The map must exist by now; unlike the constructor, this does not allow for a missing one.
    if (GetMap()->AcceptPosition(point, m_id, reader.GetKey().GetTextView()))
        *position = point;
    return true;
}

void CProvinceTemplate::FindWrappedSpan(int32_t mapWidth, int32_t& start, int32_t& span) const
{
    start = m_boxX;
    span = m_boxWidth;
    // Only a box that starts at column 0 and covers the full width can reach over the seam, so
    // other provinces skip the column scan.
    if (mapWidth <= 0 || m_pixels.empty() || start != 0 || span < mapWidth)
        return;
    std::vector<uint8_t> used(static_cast<size_t>(mapWidth), 0);
    for (const CPoint& pixel : m_pixels)
        if (pixel.x >= 0 && pixel.x < mapWidth)
            used[static_cast<size_t>(pixel.x)] = 1;
    int32_t bestRun = 0;
    int32_t bestEnd = 0;
    int32_t run = 0;
    // Twice round, so that a run through the seam is counted whole.
    for (int32_t i = 0; i < 2 * mapWidth; ++i) {
        // For a map 10 wide with pixels in columns 0, 1, 8 and 9, the empty run is columns 2 to 7:
        // bestRun is 6 and bestEnd 7, so the piece starts at 8 and spans 4. The cap stops the
        // second round from counting a run longer than the map.
        run = used[static_cast<size_t>(i % mapWidth)] != 0 ? 0 : std::min(run + 1, mapWidth);
        if (run > bestRun) {
            bestRun = run;
            bestEnd = i % mapWidth;
        }
    }
    // With no empty column the province really spans the map, and with no used column there is
    // nothing to place; both keep the box.
    if (bestRun == 0 || bestRun >= mapWidth)
        return;
    start = (bestEnd + 1) % mapWidth;
    span = mapWidth - bestRun;
}

// Run this once for a filled pixel list. The pixels are relative to the origin afterwards, so a
// second run would take them for bitmap coordinates and lose the true centre and origin.
void CProvinceTemplate::CalculateCentre(int32_t mapWidth)
{
    s_revision.fetch_add(1, std::memory_order_relaxed);
    m_centre = CPoint();
    m_defaultPosition = CPoint();
    m_origin = CPoint(ORIGIN_START, ORIGIN_START);
    int32_t best = BEST_DISTANCE_START;
    // Over the seam the columns west of the piece's start count one map's
    // width further east, so that the piece's columns run on unbroken.
    int32_t start = 0;
    int32_t span = 0;
    FindWrappedSpan(mapWidth, start, span);
    const bool wrapped = start != m_boxX;
    // With width 10 and start 8, columns 8, 9, 0, 1 count as 8, 9, 10, 11 and average 9 after the
    // integer division. Plain columns would average 4, in the middle of the gap.
    const auto unwrapped = [wrapped, start, mapWidth](int32_t x) { return wrapped && x < start ? x + mapWidth : x; };
    if (!m_pixels.empty()) {
        int64_t sumX = 0;
        int64_t sumY = 0;
        for (const CPoint& pixel : m_pixels) {
            m_origin.x = std::min(m_origin.x, pixel.x);
            m_origin.y = std::min(m_origin.y, pixel.y);
            sumX += unwrapped(pixel.x);
            sumY += pixel.y;
        }
        const int64_t count = static_cast<int64_t>(m_pixels.size());
        m_centre = CPoint(static_cast<int32_t>(sumX / count), static_cast<int32_t>(sumY / count));
    }
    // The piece's own corner: the origin, or over the seam its start.
    const int32_t cornerX = wrapped ? start : m_origin.x;
    for (CPoint& pixel : m_pixels) {
        // Must be computed before the next line shifts the pixel, since it needs the bitmap
        // column. For a wrapped piece its x differs from the stored pixel's, which is measured
        // from the origin.
        const CPoint piece(unwrapped(pixel.x) - cornerX, pixel.y - m_origin.y);
        pixel -= m_origin;
        const int32_t distance = std::abs(piece.x) + std::abs(piece.y);
        // The strict comparison keeps the first of equally near pixels. A province that holds its
        // own corner pixel gets a default position equal to its centre.
        if (distance < best) {
            m_defaultPosition = m_centre + piece;
            best = distance;
        }
    }
    // A zero coordinate is taken as no centre, which is also what an empty pixel list leaves. The
    // test comes before the modulo below, so a wrapped centre that lands on column 0 is not
    // mistaken for a missing one.
    if (m_centre.x == 0 || m_centre.y == 0) {
        m_centre = CPoint(1, 1);
        m_defaultPosition = m_centre;
    }
    if (wrapped) {
        // The centre and the default position are reduced separately because the offset between
        // them can carry one over the seam and not the other.
        m_centre.x %= mapWidth;
        m_defaultPosition.x %= mapWidth;
    }
    m_unitPosition = m_defaultPosition;
    const CFloatPoint position(m_defaultPosition);
    m_cityPosition = position;
    m_portPosition = position;
    m_manufactoryPosition = position;
    m_siegePosition = position;
    m_textPosition = position;
    m_textPosition.y -= TEXT_OFFSET;
}

void CProvinceTemplate::AddPixel(const CPoint& pixel)
{
    if (m_pixels.empty()) {
        m_boxX = pixel.x;
        m_boxY = pixel.y;
        m_boxWidth = 1;
        m_boxHeight = 1;
    } else {
        if (pixel.x < m_boxX) {
            // The width grows by the distance moved before the left edge changes, as it needs the
            // old edge. A box over columns 5 to 7 that gets a pixel at 3 becomes width 3 + 2 = 5
            // from column 3.
            m_boxWidth += m_boxX - pixel.x;
            m_boxX = pixel.x;
        } else if (pixel.x >= m_boxX + m_boxWidth) {
            m_boxWidth = pixel.x - m_boxX + 1;
        }
        if (pixel.y < m_boxY) {
            m_boxHeight += m_boxY - pixel.y;
            m_boxY = pixel.y;
        } else if (pixel.y >= m_boxY + m_boxHeight) {
            m_boxHeight = pixel.y - m_boxY + 1;
        }
    }
    m_pixels.push_back(pixel);
}

void CProvinceTemplate::ClearPixels()
{
    // clear alone would keep the memory, so the list is asked to give it back. The box and centre
    // stay valid, but the next AddPixel starts a new box.
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

void CProvinceTemplate::MarkCoast()
{
    if (m_land)
        m_coastal = true;
    else
        m_touchesLand = true;
}

void CProvinceTemplate::WriteBlock(CScriptWriter& writer) const
{
    // Compares whole pixels, so a shift that ToPoint drops does not count as a change.
    const auto differs = [this](const CFloatPoint& point) { return point.ToPoint() != m_defaultPosition; };
    const bool city = m_land && (differs(m_cityPosition) || m_cityNudge != 0.0f);
    // Always true for sea zones, so each of them gets an entry even at its defaults.
    const bool unit = m_unitPosition != m_defaultPosition || !m_land;
    // Depends on MarkCoast having run: before that no province is coastal and a moved port would
    // not be written.
    const bool port = m_land && m_coastal && differs(m_portPosition);
    const bool siege = differs(m_siegePosition) || m_siegeNudge != 0.0f;
    const bool manufactory = m_land && (differs(m_manufactoryPosition) || m_manufactoryNudge != 0.0f);
    const CFloatPoint defaultText(static_cast<float>(m_defaultPosition.x),
                                  static_cast<float>(m_defaultPosition.y) - TEXT_OFFSET);
    // An exact float comparison, which holds because defaultText is built with the same
    // subtraction as in CalculateCentre.
    const bool text = !(m_textPosition == defaultText);
    const bool rotation = m_textRotation != 0.0f;
    if (m_land && !city && !unit && !port && !siege && !manufactory && !text && !rotation)
        return;

    // The name goes out as a comment line and the id starts the next one, all as a single token.
    writer.WriteValue(CToken("#" + m_name + "\n" + std::to_string(m_id) + " = "));
    writer.BeginBlock();
    if (city) {
        writer.WriteObject(KEYWORD_CITY, Rounded(m_cityPosition));
        if (m_cityNudge != 0.0f)
            writer.WriteFloat(KEYWORD_CITY_NUDGE, m_cityNudge);
    }
    if (unit) {
        const CFloatPoint position = Rounded(CFloatPoint(m_unitPosition));
        writer.WriteFloatPoint(KEYWORD_UNIT, position.x, position.y);
    }
    if (port) {
        writer.WriteObject(KEYWORD_PORT, Rounded(m_portPosition));
        // Written with every port, 0 included, whereas the nudges are left out at 0.
        writer.WriteFloat(KEYWORD_PORT_ROTATION, m_portRotation);
    }
    if (siege) {
        writer.WriteObject(KEYWORD_SIEGE, Rounded(m_siegePosition));
        if (m_siegeNudge != 0.0f)
            writer.WriteFloat(KEYWORD_SIEGE_NUDGE, m_siegeNudge);
    }
    if (manufactory) {
        writer.WriteObject(KEYWORD_MANUFACTORY, Rounded(m_manufactoryPosition));
        if (m_manufactoryNudge != 0.0f)
            writer.WriteFloat(KEYWORD_MANUFACTORY_NUDGE, m_manufactoryNudge);
    }
    if (text)
        writer.WriteObject(KEYWORD_TEXT_POSITION, Rounded(m_textPosition));
    if (rotation)
        writer.WriteFloat(KEYWORD_TEXT_ROTATION, m_textRotation);
    if (m_textScale != 0.0f)
        writer.WriteFloat(KEYWORD_TEXT_SCALE, m_textScale);
    writer.EndBlock();
    writer.WriteValue(CToken("\n"));
}
