// Terrain types and tree definitions of the world map. A terrain type says
// how costly the land is to move through, what it gives a defender, its
// altitude, whether it is water, which trees and map objects stand on it and
// which palette colours of the terrain bitmap belong to it. The map reads the
// terrain file named by "terrain_definition" of "map\default.map", one
// CTerrain per top-level key, and the tree file named by "tree_definition",
// one CTreeDefinition per entry.
//
//     plains = {
//         color = { 1 2 }
//         movement_cost = 1
//         tree = "pine"
//         objects = { tree = 0.5 house = 2 }
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CTerrain : public CPersistent
{
public:
    // Every default: no colours, cost 0, altitude 0, land with a texture.
    explicit CTerrain(std::string name);

    // The terrain's keys; any other key is passed over with its value.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The text of the name, rendered on each call.
    virtual std::string GetLocalisedName() const;
    virtual const std::string& GetName() const { return m_name; }

    // Palette indices of the terrain bitmap, in file order.
    const std::vector<int32_t>& GetColors() const { return m_colors; }
    // At least 0.010 once read.
    CFixedPoint GetMovementCost() const { return m_movementCost; }
    float GetAltitude() const { return m_altitude; }
    bool IsWater() const { return m_isWater; }
    bool HasTexture() const { return m_hasTexture; }
    const std::string& GetTree() const { return m_tree; }
    int32_t GetDefender() const { return m_defender; }
    bool IsInlandSea() const { return m_inlandSea; }
    // Map object names and weights, in file order.
    const std::vector<std::pair<std::string, float>>& GetObjects() const { return m_objects; }

private:
    std::string m_name;
    std::vector<int32_t> m_colors;
    CFixedPoint m_movementCost;
    float m_altitude = 0.0f;
    bool m_isWater = false;
    bool m_hasTexture = true;
    std::string m_tree;
    int32_t m_defender = 0;
    bool m_inlandSea = false;
    std::vector<std::pair<std::string, float>> m_objects;
};

class CTreeDefinition : public CPersistent
{
public:
    // No texture or model, density 1.0.
    explicit CTreeDefinition(std::string name);

    // "xFile", "tree_density" and "texture"; any other key is passed over
    // with its value.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetTexture() const { return m_texture; }
    float GetTreeDensity() const { return m_treeDensity; }
    const std::string& GetModelFile() const { return m_modelFile; }

private:
    std::string m_name;
    std::string m_texture;
    float m_treeDensity = 1.0f;
    std::string m_modelFile;
};
