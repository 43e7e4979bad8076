// The graphics manager's object types, draw trees, passes and picking.

#include "engine/graphics/graphics.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/vector4.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/light.h"
#include "engine/graphics/lighttype.h"
#include "engine/graphics/linestrip.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/picklistener.h"
#include "engine/graphics/piechart.h"
#include "engine/graphics/textelement.h"
#include "engine/graphics/textspritetype.h"
#include "engine/graphics/typefactory.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <algorithm>
#include <list>
#include <map>

namespace {

// A registration of a listener for an object; marked instead of erased while
// its list is walked.
struct SPickEntry
{
    // Neither pointer is owned. A registration has to leave the list before its object is deleted,
    // which CGraphics::Forget sees to through RemoveAll; nothing here does the same for a listener
    // that goes away.
    CPickListener* listener;
    CGraphicalObject* object;
    bool removed = false;
};

// A list that a walk may not shorten: removals during the walk only mark.
struct SPickList
{
    // A std::list, because erasing or inserting one entry leaves iterators and pointers to the
    // others valid. PickAtMouse relies on that when it remembers the nearest hit as a pointer to
    // an entry.
    std::list<SPickEntry> entries;
    bool walking = false;
    // Whether a walk marked an entry, so that the end of a walk that marked
    // none does not pass over the whole list again.
    bool marked = false;

    // The first live registration of the object. A null listener matches whichever listener the
    // object is registered with, which is how ReleaseObject drops an object's first registration
    // without knowing who made it. Entries already marked during a walk count as gone, so that a
    // second removal in the same walk moves on to the next registration instead of finding the
    // same one again.
    std::list<SPickEntry>::iterator Find(CGraphicalObject* object, CPickListener* listener)
    {
        return std::find_if(entries.begin(), entries.end(), [&](const SPickEntry& entry) {
            return !entry.removed && entry.object == object && (listener == nullptr || entry.listener == listener);
        });
    }

    // Takes out one registration and answers whether there was one. During a walk the entry stays
    // in place with its mark, because the loop of the walk may be standing on it; EndWalk erases
    // it later. An object registered twice for the same listener needs two calls.
    bool Remove(CGraphicalObject* object, CPickListener* listener)
    {
        const auto found = Find(object, listener);
        if (found == entries.end())
            return false;
        if (walking)
            found->removed = marked = true;
        else
            entries.erase(found);
        return true;
    }

    // Every registration of the object.
    void RemoveAll(CGraphicalObject* object)
    {
        for (auto entry = entries.begin(); entry != entries.end();) {
            // The iterator moves on before the entry is changed or erased: past a marked entry by
            // the post-increment, past an erased one by the iterator that erase returns.
            if (entry->object != object) {
                ++entry;
            } else if (walking) {
                (entry++)->removed = marked = true;
            } else {
                entry = entries.erase(entry);
            }
        }
    }

    // Closes the bracket that setting walking to true opens. The flag has to fall even when
    // nothing was marked, or later removals would go on marking entries that no walk is due to
    // sweep out.
    void EndWalk()
    {
        walking = false;
        if (marked)
            entries.remove_if([](const SPickEntry& entry) { return entry.removed; });
        marked = false;
    }
};

// An object the manager runs by time: its owner, and the clock's time when
// it was added. Marked instead of erased while the list is walked.
struct STimedObject
{
    // Both pointers are borrowed. The owner is used when the object has finished and has no owner
    // of its own, so it has to live until then.
    CGraphicalObject* object;
    CObjectOwner* owner;
    float startTime;
    bool removed = false;
};

// The parts of the multi-part objects of a scene: by their first texture,
// each list in the objects' order; the transparent objects and those drawn
// on top wait for the end, in order.
struct SPartBatches
{
    // The key is the slot of the part's first texture, and std::map walks the keys in ascending
    // order. With an object A whose parts use textures 5 and 2 and an object B whose part uses 5,
    // the drawing order is A's part with 2, then A's and B's parts with 5, so texture 5 is set
    // once for both.
    std::map<int32_t, std::vector<std::pair<CGraphicalObject*, CRenderPart*>>> byTexture;
    std::vector<CGraphicalObject*> transparent;
    std::vector<CGraphicalObject*> onTop;

    // Files the object's parts; false for an object drawn whole.
    bool Add(CGraphicalObject& object)
    {
        // A null list means that the object draws itself as a whole, and the caller has to do that
        // at once. An empty list is different: the object counts as filed and draws nothing.
        RenderPartList* parts = object.GetParts();
        if (parts == nullptr)
            return false;
        // Transparency is asked first, so an object that is transparent and also has the extra
        // flag goes to the transparent list and is drawn with the depth test on.
        if (object.IsTransparent())
            transparent.push_back(&object);
        else if (object.GetExtraFlag())
            onTop.push_back(&object);
        else
            for (CRenderPart* part : *parts)
                byTexture[part->GetFirstTexture()].emplace_back(&object, part);
        return true;
    }
};

// The farthest distance a 3D pick may report.
constexpr float PICK_DISTANCE_LIMIT = 100000.0f;

// Width in the low 16 bits, height in the high 16. 1920 by 1080 gives 1920 + 1080 * 65536 =
// 70780800, or 0x04380780. Both values have to lie in 0 ... 65535, else the width would spill into
// the height's bits.
uint32_t PackResolution(std::pair<int32_t, int32_t> resolution)
{
    return static_cast<uint32_t>(resolution.first) | (static_cast<uint32_t>(resolution.second) << 16);
}

// Maps a component of 0 ... 1 to 0 ... 255 by cutting off the fraction: 0.5 gives 127.5 and so
// 127. The component has to be in that range, because converting a float that does not fit into a
// uint8_t is undefined.
uint32_t ToByte(float component)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(component * 255.0f));
}

} // namespace

// The state that the methods below share. The created and deferred lists own the screen objects,
// while the trees, the draw and hit lists, the pick registrations and the timed list merely point
// at them. Deleting an object therefore means clearing those pointers first, which is the work of
// Forget and Detach.
struct CGraphics::SScene
{
    SScene(uint32_t packedScreenSize) : defaultTree(packedScreenSize), guiTree(packedScreenSize) {}

    ~SScene()
    {
        // Objects go before the types that made them.
        deferred.clear();
        // The order is part of the contract: first the objects, then the unnamed text type, then
        // the viewports, then the tables. Members are destroyed after this body has run, so the
        // render-part list and both tree roots still stand while the objects and types go.
        created.clear();
        unnamedTextType.reset();
        viewports.clear();
        for (CObjectTypeTable& table : tables)
            table = CObjectTypeTable{};
    }

    std::array<CObjectTypeTable, TABLE_COUNT> tables;
    // The type of the text objects asked for without a type name; kept out
    // of the tables.
    std::unique_ptr<CTextSpriteType> unnamedTextType;
    // Borrowed pointers; the parts belong to the 3D types in the object-type table. A type that
    // deletes its parts without RemoveRenderParts would leave dangling entries here.
    std::vector<CRenderPart*> renderParts;
    // The two roots are members and not entries of the created list, so ReleaseObject never finds
    // them there and never deletes them.
    CTextElement defaultTree;
    CTextElement guiTree;
    std::vector<std::unique_ptr<CGraphicalObject>> created;
    // The most recently released last.
    std::vector<std::unique_ptr<CGraphicalObject>> deferred;
    // Rebuilt by both 2D passes, one after the other: a pass clears it, collects its own tree and
    // draws it before the next pass starts.
    std::vector<CGraphicalObject*> drawList;
    // Filled by both 2D passes in drawing order, the default tree's objects before the
    // interface's, so that the last entry is the one on top.
    std::vector<CGraphicalObject*> hitList;
    // The mouse position the hit list was made for.
    float hitX = 0.0f;
    float hitY = 0.0f;
    std::vector<std::unique_ptr<CViewport>> viewports;
    // Kept until the manager goes.
    std::vector<std::unique_ptr<CLight>> lights;
    // Entries added during a walk wait at the end; the walk does not reach
    // them.
    std::list<STimedObject> timed;
    // Set during UpdateTimedObjects; while it is set, Forget marks timed entries instead of
    // erasing them under the loop.
    bool walkingTimed = false;
    SPickList guiListeners;
    SPickList objectListeners;
    // A member and not a local, because PickAtMouse returns a reference to it.
    std::vector<std::pair<CPickListener*, CGraphicalObject*>> picked;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    SDrawStatistics statistics;
};

void CGraphics::CreateScene()
{
    // The deleter is a plain function pointer set here, since the header knows SScene by name
    // alone and could not compile a delete of it. The trees take the resolution of this moment.
    m_scene = {new SScene(PackResolution(GetResolution())), [](SScene* scene) { delete scene; }};
}

// Object types and definition files --------------------------------------------

void CGraphics::ReadDefinitionFile(const std::string& path)
{
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), path);
    reader.Read(*this);
}

void CGraphics::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FONTS:
        ReadTypeBlock(reader, TABLE_FONTS);
        break;
    case KEYWORD_BITMAPFONTS:
        ReadTypeBlock(reader, TABLE_BITMAP_FONTS);
        break;
    case KEYWORD_SPRITETYPES:
        ReadTypeBlock(reader, TABLE_SPRITE_TYPES);
        break;
    case KEYWORD_OBJECTTYPES:
        ReadTypeBlock(reader, TABLE_OBJECT_TYPES);
        break;
    case KEYWORD_LIGHTTYPES:
        ReadTypeBlock(reader, TABLE_LIGHT_TYPES);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

void CGraphics::ReadTypeBlock(CScriptReader& reader, EObjectTypeTable table)
{
    // Reads entries until the closing brace or the end of the file. The brace is peeked at and not
    // consumed, so that the single ReadToken after the loop takes it. Testing for the end of input
    // as well keeps a block without its brace from looping for ever.
    for (;;) {
        const CToken& next = reader.PeekToken();
        if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT))
            break;
        reader.NextStatement();
        // The keyword picks the class of the type, then the type reads its own block, and only
        // then does the table take it over: Insert comes last because the move empties the local
        // pointer. An unknown keyword has already been reported at this point, and the loop goes
        // on with the next statement.
        std::unique_ptr<CObjectType> type = CreateObjectType(reader, reader.GetKey().GetId());
        if (type == nullptr)
            continue;
        reader.Read(*type);
        m_scene->tables[table].Insert(std::move(type));
    }
    reader.GetSource().ReadToken(); // the "}"
}

std::unique_ptr<CObjectType> CGraphics::CreateObjectType(CScriptReader& reader, int32_t keyId)
{
    // The engine's factory is asked first. An override that adds the game's keywords has to report
    // an unknown one itself or pass it on to this method, since ReadTypeBlock skips a null result
    // without a message.
    std::unique_ptr<CObjectType> type = CreateEngineObjectType(*this, keyId);
    if (type == nullptr)
        reader.ReportUnexpected();
    return type;
}

C2DObjectType* CGraphics::FindSpriteType(const std::string& name) const
{
    return dynamic_cast<C2DObjectType*>(m_scene->tables[TABLE_SPRITE_TYPES].Find(name));
}

C3DObjectType* CGraphics::FindMapObjectType(const std::string& name) const
{
    return dynamic_cast<C3DObjectType*>(m_scene->tables[TABLE_OBJECT_TYPES].Find(name));
}

CObjectType* CGraphics::FindObjectType(const std::string& name) const
{
    // A font hides a bitmap font of the same name.
    if (CObjectType* font = m_scene->tables[TABLE_FONTS].Find(name))
        return font;
    return m_scene->tables[TABLE_BITMAP_FONTS].Find(name);
}

const CObjectTypeTable& CGraphics::GetTypeTable(EObjectTypeTable table) const
{
    return m_scene->tables[table];
}

void CGraphics::LoadObjectTypeSet(int32_t loadSet)
{
    // The sprite types' results are ignored, as they have no render parts to hand over. For the 3D
    // types the answer of LoadResources decides: when it is false, no parts are collected from the
    // type in this call.
    m_scene->tables[TABLE_SPRITE_TYPES].ForEach([&](CObjectType& type) {
        if (type.GetLoadType() == loadSet)
            type.LoadResources(*this, loadSet);
    });
    m_scene->tables[TABLE_OBJECT_TYPES].ForEach([&](CObjectType& type) {
        if (type.GetLoadType() == loadSet && type.LoadResources(*this, loadSet))
            if (auto* type3D = dynamic_cast<C3DObjectType*>(&type))
                type3D->CollectRenderParts(m_scene->renderParts);
    });
}

void CGraphics::UnloadObjectTypeSet(int32_t loadSet)
{
    // The render-part list is not touched here; taking the parts out is up to the types, through
    // RemoveRenderParts.
    for (const EObjectTypeTable table : {TABLE_SPRITE_TYPES, TABLE_OBJECT_TYPES})
        m_scene->tables[table].ForEach([&](CObjectType& type) {
            if (type.GetLoadType() == loadSet)
                type.UnloadResources(*this, loadSet);
        });
}

void CGraphics::LoadAllObjectTypes()
{
    // Unlike LoadObjectTypeSet this compares no load type but passes LOAD_TYPE_ANY to the types,
    // and it takes the 3D types before the sprite types.
    m_scene->tables[TABLE_OBJECT_TYPES].ForEach([&](CObjectType& type) {
        if (type.LoadResources(*this, LOAD_TYPE_ANY))
            if (auto* type3D = dynamic_cast<C3DObjectType*>(&type))
                type3D->CollectRenderParts(m_scene->renderParts);
    });
    m_scene->tables[TABLE_SPRITE_TYPES].ForEach([&](CObjectType& type) { type.LoadResources(*this, LOAD_TYPE_ANY); });
}

void CGraphics::AddObjectType(std::unique_ptr<C3DObjectType> type)
{
    if (type == nullptr)
        return;
    // Loading comes before collecting, so that the parts exist when they are asked for, and both
    // come before Insert, after which the local pointer is empty.
    type->Load(*this);
    type->CollectRenderParts(m_scene->renderParts);
    m_scene->tables[TABLE_OBJECT_TYPES].Insert(std::move(type));
}

void CGraphics::RegisterObjectType(std::unique_ptr<C3DObjectType> type)
{
    if (type != nullptr)
        m_scene->tables[TABLE_OBJECT_TYPES].Insert(std::move(type));
}

void CGraphics::UnloadLightTypes(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        m_scene->tables[TABLE_LIGHT_TYPES].Remove(name);
}

const std::vector<CRenderPart*>& CGraphics::GetRenderParts() const
{
    return m_scene->renderParts;
}

void CGraphics::RemoveRenderParts(const std::vector<CRenderPart*>& parts)
{
    // Types may go while the scene itself is being taken down.
    if (m_scene == nullptr || parts.empty())
        return;
    // Compares addresses and never looks into a part. The cost is the length of the list times the
    // number of parts removed.
    std::vector<CRenderPart*>& list = m_scene->renderParts;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](CRenderPart* part) {
                                  return std::find(parts.begin(), parts.end(), part) != parts.end();
                              }),
               list.end());
}

// Objects and draw trees ------------------------------------------------------------

CGraphicalObject& CGraphics::GetDefaultTree() const
{
    return m_scene->defaultTree;
}

CGraphicalObject& CGraphics::GetGuiTree() const
{
    return m_scene->guiTree;
}

CGraphicalObject* CGraphics::CreateObject(const std::string& spriteType, CGraphicalObject* node, bool gui,
                                          const std::string& font)
{
    C2DObjectType* type = FindSpriteType(spriteType);
    if (type == nullptr) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "No sprite type \"" << spriteType << "\" to create an object of.\n";
        return nullptr;
    }
    CGraphicalObject* object = Adopt(type->CreateObject(PackResolution(GetResolution())));
    // The empty text is rendered before the object joins a tree, so the object is already set up
    // with its font when a pass first meets it.
    if (!font.empty())
        object->RenderText(*this, "", font, "", 0, 0, 0, 0, 2, true);
    // The interface flag wins over the node: with gui set, a node given as well is ignored.
    object->AttachTo(gui ? &m_scene->guiTree : node != nullptr ? node : &m_scene->defaultTree);
    return object;
}

CGraphicalObject* CGraphics::CreateTextObject(const std::string& type, const std::string& text,
                                              const std::string& font, const std::string& background, int32_t width,
                                              int32_t height, int32_t marginX, int32_t marginY, CGraphicalObject* node,
                                              int32_t alignment, bool fixedSize)
{
    C2DObjectType* found = nullptr;
    if (type.empty()) {
        // Made at the first text without a type name and shared by the later ones. It lives until
        // the scene's destructor, after the objects made from it.
        if (m_scene->unnamedTextType == nullptr)
            m_scene->unnamedTextType = std::make_unique<CTextSpriteType>(*this);
        found = m_scene->unnamedTextType.get();
    } else {
        CObjectTypeTable& table = m_scene->tables[TABLE_SPRITE_TYPES];
        // The look-up here goes by name alone, whatever the family of the entry. A free name gets
        // a new text type, which later calls with that name find again. A name taken by another
        // family is left as it is; FindSpriteType then gives null and the call ends with the log
        // line below.
        if (table.Find(type) == nullptr) {
            auto made = std::make_unique<CTextSpriteType>(*this);
            made->SetName(type);
            table.Insert(std::move(made));
        }
        found = FindSpriteType(type);
    }
    if (found == nullptr) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "No sprite type \"" << type << "\" to create a text object of.\n";
        return nullptr;
    }
    CGraphicalObject* object = Adopt(found->CreateObject(PackResolution(GetResolution())));
    object->RenderText(*this, text, font, background, width, height, marginX, marginY, alignment, fixedSize);
    object->AttachTo(node != nullptr ? node : &m_scene->defaultTree);
    return object;
}

CGraphicalObject* CGraphics::CreateLineObject(CGraphicalObject* node)
{
    CGraphicalObject* object = Adopt(std::make_unique<CLineStrip>(PackResolution(GetResolution()), this));
    object->AttachTo(node != nullptr ? node : &m_scene->defaultTree);
    return object;
}

CGraphicalObject* CGraphics::CreateChartObject(CGraphicalObject* node)
{
    CGraphicalObject* object = Adopt(std::make_unique<CPieChart>(*this, nullptr));
    object->AttachTo(node != nullptr ? node : &m_scene->defaultTree);
    return object;
}

void CGraphics::DestroyObjects()
{
    if (m_scene == nullptr)
        return;
    // Created objects go before the deferred ones. If an object's destructor releases another one
    // for later, that one moves to the deferred list and is deleted by the second round.
    for (std::vector<std::unique_ptr<CGraphicalObject>>* list : {&m_scene->created, &m_scene->deferred})
        while (!list->empty()) {
            // Off the list before it goes.
            std::unique_ptr<CGraphicalObject> object = std::move(list->back());
            // The pop happens while the object is still alive in the local pointer, which deletes
            // it at the end of the loop's body. A destructor that calls ReleaseObject for objects
            // it made thus finds the list in order and may shorten it, which is also why the loop
            // asks empty() again instead of using an iterator.
            list->pop_back();
        }
}

CGraphicalObject* CGraphics::Adopt(std::unique_ptr<CGraphicalObject> object)
{
    // The pointer returned stays good when the vector grows or loses other entries, because it
    // points to the object itself and not to the slot in the vector.
    m_scene->created.push_back(std::move(object));
    return m_scene->created.back().get();
}

CGraphicalObject* CGraphics::CreateMapObject(const std::string& objectType, CObjectGroup& group)
{
    C3DObjectType* type = FindMapObjectType(objectType);
    if (type == nullptr) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "No object type \"" << objectType << "\" to create an object of.\n";
        return nullptr;
    }
    std::unique_ptr<CGraphicalObject> made = type->CreateObject();
    // From here to AddMember nobody owns the object. The group takes a raw pointer, and the
    // manager keeps no entry for it, so GetCreatedObjectCount does not count map objects.
    CGraphicalObject* object = made.release();
    group.AddMember(object);
    return object;
}

CLight* CGraphics::CreateLight(const std::string& lightType, CObjectGroup* group)
{
    const auto* type = dynamic_cast<const CLightType*>(m_scene->tables[TABLE_LIGHT_TYPES].Find(lightType));
    if (type == nullptr) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "No light type \"" << lightType << "\" to create a light of.\n";
        return nullptr;
    }
    // The manager stays the owner; the group gets a borrowed pointer. The vector holds pointers,
    // so the address handed out survives later additions.
    CLight* light = m_scene->lights.emplace_back(type->CreateLight()).get();
    if (group != nullptr)
        group->AddLight(light);
    return light;
}

void CGraphics::AddObject(CGraphicalObject* object)
{
    object->AttachTo(&m_scene->defaultTree);
}

void CGraphics::MoveObjectToList(CGraphicalObject* object, CGraphicalObject* node)
{
    // An object hangs in one place at a time, so it leaves its old chain before it is linked into
    // the new one.
    object->Detach();
    object->AttachTo(node != nullptr ? node : &m_scene->defaultTree);
}

void CGraphics::MoveObjectToGuiTree(CGraphicalObject* object)
{
    object->Detach();
    object->AttachTo(&m_scene->guiTree);
}

void CGraphics::InsertObjectBefore(CGraphicalObject* object, CGraphicalObject* reference)
{
    object->Detach();
    CGraphicalObject* target = reference != nullptr ? reference : &m_scene->defaultTree;
    // A target without a next sibling hands the place to its first child's
    // next sibling, when there is one.
    if (target->GetNext() == nullptr && target->GetFirstChild() != nullptr &&
        target->GetFirstChild()->GetNext() != nullptr)
        target = target->GetFirstChild()->GetNext();
    // For a first child, GetPrevious gives the parent, as the test further down shows. With a
    // parent P and its children A and B, inserting X before B finds A and puts X after it;
    // inserting X before A finds P, whose first child is A, and makes X the new first child.
    CGraphicalObject* previous = target->GetPrevious();
    if (previous == nullptr) {
        // A root, or a target that has no place in a chain: the object
        // follows it instead, which keeps the tree whole.
        object->InsertAfter(target);
        return;
    }
    if (previous->GetFirstChild() == target) {
        // The target is a first child: the object becomes the first child.
        object->AttachAsFirstChild(previous);
        return;
    }
    object->InsertAfter(previous);
}

void CGraphics::ReleaseObject(CGraphicalObject* object, bool later)
{
    // Hiding and dropping the first interface registration are done for whatever object is passed.
    // The rest applies to objects in the created list: one that the manager did not make, or one
    // already waiting in the deferred list, is left alone, so a second release cannot delete it
    // twice.
    object->Hide();
    std::vector<std::unique_ptr<CGraphicalObject>>& created = m_scene->created;
    const auto found = std::find_if(created.begin(), created.end(),
                                    [&](const std::unique_ptr<CGraphicalObject>& entry) { return entry.get() == object; });
    m_scene->guiListeners.Remove(object, nullptr);
    if (found == created.end())
        return;
    Forget(object);
    object->Detach();
    // Taken out of the vector before it is deleted, so that a destructor which releases further
    // objects works on a consistent list. With later set the ownership moves on to the deferred
    // list; otherwise the object dies when this method returns.
    std::unique_ptr<CGraphicalObject> owned = std::move(*found);
    created.erase(found);
    if (later)
        m_scene->deferred.push_back(std::move(owned));
}

void CGraphics::DestroyObject(CGraphicalObject* object, CObjectOwner* owner)
{
    object->Hide();
    // The object's own owner comes first; the one passed in is the fallback. It has to give the
    // object up before the deletion, or it would keep a dangling pointer.
    if (CObjectOwner* container = object->GetOwner() != nullptr ? object->GetOwner() : owner)
        container->RemoveChild(object);
    object->Detach();
    Forget(object);
    // An object the manager holds is taken from its list, so that it is
    // deleted once.
    std::unique_ptr<CGraphicalObject> owned;
    for (std::vector<std::unique_ptr<CGraphicalObject>>* list : {&m_scene->created, &m_scene->deferred}) {
        const auto found = std::find_if(list->begin(), list->end(), [&](const std::unique_ptr<CGraphicalObject>& entry) {
            return entry.get() == object;
        });
        if (found != list->end()) {
            owned = std::move(*found);
            list->erase(found);
        }
    }
    // An object found in neither list belongs to nobody here, for example a map object whose group
    // has just given it up. The local pointer takes it, so both cases end with one deletion on
    // return. The object therefore has to come from new and must not be used after this call.
    if (owned == nullptr)
        owned.reset(object);
}

// Needed before each deletion of a single object, as these lists hold bare pointers. It leaves the
// draw tree alone: ReleaseObject and DestroyObject call Detach for that.
void CGraphics::Forget(CGraphicalObject* object)
{
    // The last passes' lists forget it, so that picking never meets it.
    std::erase(m_scene->hitList, object);
    std::erase(m_scene->drawList, object);
    m_scene->guiListeners.RemoveAll(object);
    m_scene->objectListeners.RemoveAll(object);
    for (auto entry = m_scene->timed.begin(); entry != m_scene->timed.end();) {
        if (entry->object != object)
            ++entry;
        else if (m_scene->walkingTimed)
            (entry++)->removed = true;
        else
            entry = m_scene->timed.erase(entry);
    }
}

// Time-driven objects -------------------------------------------------------------

void CGraphics::AddTimedObject(CGraphicalObject* object, CObjectOwner* owner)
{
    // The start time is taken at this call, so the object's first value already includes the time
    // that passes until the next update.
    m_scene->timed.push_back({object, owner, GetClockTime()});
    object->PlayAnimation(0);
    object->Show();
}

void CGraphics::UpdateTimedObjects()
{
    SScene& scene = *m_scene;
    // One reading of the clock serves the whole walk, so that objects added at the same time get
    // the same value. An object added at 12.0 and updated at 12.5 gets 0.5.
    const float now = GetClockTime();
    scene.walkingTimed = true;
    // Entries appended during the walk start with the next update.
    const size_t count = scene.timed.size();
    // Counting to the old size is sound because the list cannot shrink during the walk:
    // DestroyObject reaches Forget, which marks entries while walkingTimed is set. Appending to a
    // std::list leaves this iterator valid.
    auto entry = scene.timed.begin();
    for (size_t i = 0; i < count; ++i, ++entry) {
        // An object destroyed earlier in the same walk, perhaps as a side effect of another one,
        // is already deleted here, and its pointer must not be followed.
        if (entry->removed)
            continue;
        if (entry->object->IsFinished())
            DestroyObject(entry->object, entry->owner);
        else
            entry->object->SetValue(now - entry->startTime);
    }
    scene.walkingTimed = false;
    scene.timed.remove_if([](const STimedObject& timed) { return timed.removed; });
}

int32_t CGraphics::GetTimedObjectCount() const
{
    return static_cast<int32_t>(std::count_if(m_scene->timed.begin(), m_scene->timed.end(),
                                               [](const STimedObject& timed) { return !timed.removed; }));
}

int32_t CGraphics::GetCreatedObjectCount() const
{
    return static_cast<int32_t>(m_scene->created.size());
}

// Drawing -----------------------------------------------------------------------------

void CGraphics::Render(CViewport& viewport, CObjectGroup& group, bool beginEnd)
{
    // The statistics start again from zero in a pass that brackets its own scene. Passes run with
    // false add to the figures already there, so several passes inside one outer BeginScene and
    // EndScene give a sum.
    if (beginEnd) {
        m_scene->statistics = {};
        BeginScene(false);
    }
    DrawScene3D(viewport, group);
    if (beginEnd)
        EndScene();
    CountFrame();
}

void CGraphics::DrawScene3D(CViewport& viewport, CObjectGroup& group)
{
    // With an empty queue nothing is touched: the current viewport and the device's states stay as
    // they were, though Render still counts the frame.
    const std::deque<CGraphicalObject*>& objects = group.GetDrawQueue();
    if (objects.empty())
        return;
    CDevice& device = GetDevice();
    SetCurrentViewport(&viewport);
    device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device.SetViewport(viewport.GetViewport());
    const CCamera& camera = viewport.GetCamera();
    device.SetTransform(D3DTS_VIEW, camera.GetViewMatrix());
    device.SetTransform(D3DTS_PROJECTION, camera.GetProjectionMatrix());
    device.SetTexture(0, nullptr);
    // Multiplies the texture by the incoming colour and blends by source alpha: the target becomes
    // source * alpha + target * (1 - alpha), so an alpha of 0.25 lets three quarters of the
    // background through. Kept as a lambda because it is needed twice, before the objects drawn
    // whole and again before the batched parts.
    const auto setBlendStages = [&] {
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    };
    setBlendStages();

    const float* ambient = GetAmbientColour();
    // The array is ordered red, green, blue, alpha, while the device wants alpha in the top byte.
    // (1.0, 0.5, 0.25, 1.0) becomes 0xFFFF7F3F. When the condition fails the device keeps the
    // ambient colour it has.
    if (ambient[0] != 0.0f && ambient[1] != 0.0f && ambient[2] != 0.0f && ambient[3] != 0.0f)
        device.SetRenderState(D3DRS_AMBIENT, ToByte(ambient[3]) << 24 | ToByte(ambient[0]) << 16 |
                                                 ToByte(ambient[1]) << 8 | ToByte(ambient[2]));
    device.SetTransform(D3DTS_WORLD, CMatrix4{});
    // The number of lights decides about lighting: without one it is switched off, so that objects
    // show their own colours instead of being lit by nothing.
    const uint32_t lights = group.ApplyLights(device);
    device.SetRenderState(D3DRS_LIGHTING, lights > 0 ? 1 : 0);
    device.SetRenderState(D3DRS_SPECULARENABLE, lights > 0 ? 1 : 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);

    // Camera matrices once per effect and frame.
    CEffectHandler& effects = GetEffectHandler();
    // Effect indices start at 1 and include the count itself. A slot may be empty, and an effect
    // need not have either matrix, so both are asked for before they are set.
    for (int32_t index = 1; index <= effects.GetCount(); ++index) {
        CShaderEffect* effect = effects.GetEffectByIndex(static_cast<uint32_t>(index));
        if (effect == nullptr)
            continue;
        if (effect->GetParameterByName("ViewMatrix") != nullptr)
            effect->SetMatrix("ViewMatrix", camera.GetViewMatrix());
        if (effect->GetParameterByName("ProjectionMatrix") != nullptr)
            effect->SetMatrix("ProjectionMatrix", camera.GetProjectionMatrix());
    }

    SPartBatches batches;
    // Objects without a part list are drawn right here in queue order; the others are filed and
    // drawn afterwards. Whatever the queue says, objects drawn whole therefore come before the
    // multi-part ones.
    for (CGraphicalObject* object : objects) {
        if (!object->IsDrawable())
            continue;
        ++m_scene->statistics.objects3D;
        if (batches.Add(*object))
            continue;
        device.SetTransform(D3DTS_WORLD, object->GetWorldTransform());
        const bool onTop = object->GetExtraFlag();
        // The state is read before it is changed, so that an object drawn on top leaves the depth
        // test as it found it for the next one.
        const uint32_t zEnable = device.GetRenderState(D3DRS_ZENABLE);
        if (onTop)
            device.SetRenderState(D3DRS_ZENABLE, 0);
        const uint32_t blend = device.GetRenderState(D3DRS_ALPHABLENDENABLE);
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        object->ApplyEffectParameters();
        object->Draw(*this, device, object->GetWorldTransform(), object->GetValue(), 0, nullptr);
        device.SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        if (onTop)
            device.SetRenderState(D3DRS_ZENABLE, zEnable);
    }

    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    CSceneParameters parameters;
    parameters.view = camera.GetViewMatrix();
    parameters.projection = camera.GetProjectionMatrix();
    // Applied once more for the parts, since the objects of the loop above drew with their own
    // code in between.
    group.ApplyLights(device);
    const std::vector<CLight*> shadowLights = group.GetLights();
    if (!shadowLights.empty()) {
        // The effects get a single light, the first of the group. Without lights the parameters
        // keep the values that CSceneParameters starts with.
        const SLight light = shadowLights.front()->GetD3DLight();
        parameters.lightDirection =
            Vec3Normalize(CVector3{light.direction[0], light.direction[1], light.direction[2]});
        parameters.lightColour = {light.diffuse.r, light.diffuse.g, light.diffuse.b};
        parameters.lightAmbient = {light.ambient.r, light.ambient.g, light.ambient.b};
    }
    std::tie(parameters.fogStart, parameters.fogEnd) = GetFogRange();
    setBlendStages();

    // Draws one part at its object's place. The world matrix goes both to the device and into the
    // parameters, so fixed-function and effect drawing agree. Parts batched by texture pass true
    // and may use the object's effect parameters and technique; transparent and on-top parts pass
    // false and get the default technique.
    const auto drawPart = [&](CGraphicalObject& object, CRenderPart& part, bool ownTechnique) {
        device.SetTransform(D3DTS_WORLD, object.GetWorldTransform());
        parameters.world = object.GetWorldTransform();
        if (ownTechnique && part.HasEffect())
            object.ApplyEffectParameters();
        if (ownTechnique && object.IsAnimated())
            part.SelectTechnique(object.GetSecondaryResourceName());
        else
            part.SelectDefaultTechnique();
        part.Draw(*this, device, parameters, object.GetColor(), object.GetColorFlag());
    };
    for (const auto& [texture, parts] : batches.byTexture) {
        device.SetTexture(0, GetTextureByIndex(texture));
        for (const auto& [object, part] : parts)
            drawPart(*object, *part, true);
    }
    // Transparent parts follow the opaque ones, because blending needs the background to be in the
    // target already. They are drawn unlit and in queue order; no sorting by distance happens
    // here.
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_SPECULARENABLE, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    for (CGraphicalObject* object : batches.transparent)
        for (CRenderPart* part : *object->GetParts())
            drawPart(*object, *part, false);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // Without the depth test these parts cover whatever was drawn before, and among themselves the
    // later one wins. The test is switched on again below for the passes that follow.
    device.SetRenderState(D3DRS_ZENABLE, 0);
    for (CGraphicalObject* object : batches.onTop)
        for (CRenderPart* part : *object->GetParts())
            drawPart(*object, *part, false);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetTexture(0, nullptr);
}

void CGraphics::DrawScene(CObjectGroup& group, const CMatrix4& view, const CMatrix4& projection, CShaderEffect* effect,
                          bool flag)
{
    const std::deque<CGraphicalObject*>& objects = group.GetDrawQueue();
    if (objects.empty())
        return;
    CDevice& device = GetDevice();
    // The projection is the same for the whole pass and is set once; the world-view matrix changes
    // with the object and is set in place. Without an effect neither view nor projection is used,
    // and the transforms already on the device apply.
    if (effect != nullptr)
        effect->SetMatrix("ProjectionMatrix", projection);
    const auto place = [&](const CGraphicalObject& object) {
        device.SetTransform(D3DTS_WORLD, object.GetWorldTransform());
        if (effect != nullptr) {
            // World first, then view, as Direct3D's row vectors need it. Parameters changed inside
            // a running effect pass reach the device through CommitChanges; without it the
            // geometry would be drawn with the matrix of the object before.
            effect->SetMatrix("WorldViewMatrix", object.GetWorldTransform() * view);
            effect->CommitChanges();
        }
    };
    SPartBatches batches;
    for (CGraphicalObject* object : objects) {
        if (!object->IsDrawable() || batches.Add(*object))
            continue;
        place(*object);
        object->PrepareDraw(*this, flag);
    }
    // The texture key serves for the order alone and is not set on the device. The statistics are
    // not counted in this pass either.
    for (const auto& [texture, parts] : batches.byTexture)
        for (const auto& [object, part] : parts) {
            place(*object);
            part->DrawSubset(device);
        }
    for (const std::vector<CGraphicalObject*>* list : {&batches.transparent, &batches.onTop})
        for (CGraphicalObject* object : *list)
            for (CRenderPart* part : *object->GetParts()) {
                place(*object);
                part->DrawSubset(device);
            }
}

void CGraphics::Setup2D()
{
    CDevice& device = GetDevice();
    const CViewport& viewport = GetDefaultViewport();
    device.SetViewport(viewport.GetViewport());
    device.SetTransform(D3DTS_VIEW, viewport.GetCamera().GetViewMatrix());
    device.SetTransform(D3DTS_PROJECTION, viewport.GetCamera().GetProjectionMatrix());
    device.SetTexture(0, nullptr);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    // Screen objects cover each other by drawing order, so depth is neither tested nor written.
    // Callers have to put both states back: DrawGui and DrawDefaultTree do so after this call.
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // Point sampling keeps sprites and glyphs sharp when a texel falls on a pixel. DrawScene3D
    // sets its own filters again for stage 0.
    device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    const auto [width, height] = GetResolution();
    // These two replace the matrices set above. One unit is one pixel: at a resolution of 1024 by
    // 768 the visible range is 1024 units wide and 768 high.
    device.SetTransform(D3DTS_VIEW, CMatrix4{});
    device.SetTransform(D3DTS_PROJECTION,
                        MatrixOrthoRH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f));
}

namespace {

// The node's place on the screen, kept for its draw and hit test.
CMatrix4 PlaceInTree(CGraphicalObject& node, const CMatrix4& parent)
{
    const CMatrix4 matrix = PlaceInScreenTree(node, parent);
    // Stored on the node, because DrawGuiList takes the world transform from there after the whole
    // tree has been collected.
    node.SetWorldTransform(matrix);
    return matrix;
}

} // namespace

void CGraphics::HitTestGuiTree(CGraphicalObject* node, const CMatrix4& parent, float x, float y)
{
    static CVector3 scratch;
    // Visits a node, then its children, then its next sibling, which is the order of
    // CollectGuiTree too, so hit lists made by either method have the topmost object last. Hiding
    // a node keeps the node itself out; its children are still visited and placed.
    for (; node != nullptr; node = node->GetNext()) {
        const CMatrix4 matrix = PlaceInTree(*node, parent);
        // A blocking node enters the list wherever the mouse is.
        if (node->IsShown() &&
            (node->HitTest(x, y, CMatrix4{}, CVector3{}, &scratch, false) != 0.0f || node->IsBlocking()))
            m_scene->hitList.push_back(node);
        if (node->GetFirstChild() != nullptr)
            HitTestGuiTree(node->GetFirstChild(), matrix, x, y);
    }
}

void CGraphics::CollectGuiTree(CGraphicalObject* node, const CMatrix4& parent)
{
    static CVector3 scratch;
    for (; node != nullptr; node = node->GetNext()) {
        const CMatrix4 matrix = PlaceInTree(*node, parent);
        if (node->IsShown()) {
            ++m_scene->statistics.objects2D;
            // Refresh comes before the hit test, so that the test sees the node's current state.
            // It may change whether the node is shown, hence the second question below.
            node->Refresh();
            m_scene->drawList.push_back(node);
            if (node->IsShown()) {
                const float hit = node->HitTest(m_scene->mouseX, m_scene->mouseY, CMatrix4{}, CVector3{}, &scratch,
                                                false);
                if (hit != 0.0f || node->IsBlocking())
                    m_scene->hitList.push_back(node);
            }
        }
        if (node->GetFirstChild() != nullptr)
            CollectGuiTree(node->GetFirstChild(), matrix);
    }
}

void CGraphics::DrawGuiList()
{
    CDevice& device = GetDevice();
    CShaderEffect* running = nullptr;
    const std::string* runningTechnique = nullptr;
    // An effect's pass has to end before the effect itself, and both before another effect begins.
    // Must be called with an effect running, as it does not check for null.
    const auto end = [&] {
        running->EndPass();
        running->End();
        running = nullptr;
        runningTechnique = nullptr;
    };
    for (CGraphicalObject* object : m_scene->drawList) {
        CShaderEffect* effect = object->GetEffect();
        const std::string& technique = object->GetSecondaryResourceName();
        // Neighbours with the same effect and technique share one Begin and End. For the objects A
        // and B with effect E and technique "x", followed by C without an effect, E begins at A,
        // keeps running for B and ends before C is drawn.
        if (effect != nullptr && (effect != running || runningTechnique == nullptr || technique != *runningTechnique)) {
            if (running != nullptr)
                end();
            effect->SetTechnique(technique);
            uint32_t passes = 0;
            effect->Begin(&passes, 0);
            effect->BeginPass(0);
            running = effect;
            runningTechnique = &technique;
        } else if (effect == nullptr && running != nullptr) {
            end();
        }
        // Under a running effect the device's world transform is left alone; the object still
        // receives its matrix as an argument of Draw.
        if (running == nullptr)
            device.SetTransform(D3DTS_WORLD, object->GetWorldTransform());
        object->Draw(*this, device, object->GetWorldTransform(), object->GetValue(), object->GetFrame(), nullptr);
    }
    if (running != nullptr)
        end();
}

void CGraphics::DrawGui(bool beginEnd)
{
    CDevice& device = GetDevice();
    if (beginEnd) {
        m_scene->statistics = {};
        BeginScene(false);
    }
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // Setup2D switches depth writing off; the value from before is put back right after it, so
    // this pass draws and ends with the caller's setting.
    const uint32_t zWrite = device.GetRenderState(D3DRS_ZWRITEENABLE);
    Setup2D();
    device.SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
    // The draw list starts anew but the hit list does not: the interface's hits are added behind
    // those of the default tree. DrawDefaultTree, which empties the hit list, therefore belongs
    // before DrawGui in the frame, else hits of earlier frames would pile up.
    m_scene->drawList.clear();
    CollectGuiTree(&m_scene->guiTree, CMatrix4{});
    DrawGuiList();
    device.SetRenderState(D3DRS_ZENABLE, 1);
    if (beginEnd)
        EndScene();
}

void CGraphics::DrawDefaultTree(bool beginEnd)
{
    CDevice& device = GetDevice();
    if (beginEnd) {
        m_scene->statistics = {};
        BeginScene(false);
    }
    Setup2D();
    // Starts the hit list for both 2D passes of the frame and notes the mouse position it belongs
    // to. PickAtMouse compares that position with the current one to decide whether the list can
    // be used as it is.
    m_scene->hitList.clear();
    m_scene->hitX = m_scene->mouseX;
    m_scene->hitY = m_scene->mouseY;
    m_scene->drawList.clear();
    CollectGuiTree(&m_scene->defaultTree, CMatrix4{});
    DrawGuiList();
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    if (beginEnd)
        EndScene();
}

const SDrawStatistics& CGraphics::GetDrawStatistics() const
{
    return m_scene->statistics;
}

// Viewports and picking ------------------------------------------------------------------

CViewport* CGraphics::CreateViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye,
                                     const CVector3& target, const CVector3& up, bool orthographic, float fieldOfView,
                                     float aspect, float nearPlane, float farPlane, bool enabled)
{
    m_scene->viewports.push_back(std::make_unique<CViewport>(packedPosition, packedSize, eye, target, up, orthographic,
                                                             fieldOfView, aspect, nearPlane, farPlane, enabled));
    return m_scene->viewports.back().get();
}

void CGraphics::DeleteViewport(CViewport* viewport)
{
    std::vector<std::unique_ptr<CViewport>>& viewports = m_scene->viewports;
    const auto found = std::find_if(viewports.begin(), viewports.end(),
                                    [&](const std::unique_ptr<CViewport>& entry) { return entry.get() == viewport; });
    if (found == viewports.end())
        return;
    // The current viewport is a bare pointer and would dangle after the erase. A viewport that the
    // manager did not create has already been turned away above.
    if (GetCurrentViewport() == viewport)
        SetCurrentViewport(nullptr);
    viewports.erase(found);
}

void CGraphics::AddGuiListener(CGraphicalObject* object, CPickListener* listener)
{
    m_scene->guiListeners.entries.push_back({listener, object});
}

void CGraphics::InsertGuiListenerAfter(CGraphicalObject* object, CPickListener* listener,
                                       CGraphicalObject* reference)
{
    SPickList& list = m_scene->guiListeners;
    // The entry looked for has the same listener and the reference object. With (L, A), (L, B) in
    // the list, inserting C after A gives (L, A), (L, C), (L, B). When nothing is found the
    // iterator is the end, and inserting there appends. The place matters, because PickAtMouse
    // takes the first enabled registration of an object.
    auto found = list.Find(reference, listener);
    if (found != list.entries.end())
        ++found;
    list.entries.insert(found, {listener, object});
}

bool CGraphics::RemoveGuiListener(CGraphicalObject* object, CPickListener* listener)
{
    return m_scene->guiListeners.Remove(object, listener);
}

void CGraphics::AddObjectListener(CGraphicalObject* object, CPickListener* listener)
{
    m_scene->objectListeners.entries.push_back({listener, object});
}

bool CGraphics::RemoveObjectListener(CGraphicalObject* object, CPickListener* listener)
{
    return m_scene->objectListeners.Remove(object, listener);
}

const std::vector<std::pair<CPickListener*, CGraphicalObject*>>& CGraphics::PickAtMouse(float x, float y)
{
    SScene& scene = *m_scene;
    scene.picked.clear();
    // The objects released for later die here, at a fixed point of the frame. ReleaseObject has
    // already taken them out of the trees and lists, so nothing below meets them.
    while (!scene.deferred.empty())
        scene.deferred.pop_back();
    // The last picture's hit list tells what lay under the mouse when it was
    // drawn; the mouse may have moved since (and clicked in the same frame),
    // so the objects are tested again where it is now.
    if (x != scene.hitX || y != scene.hitY) {
        // Testing again rebuilds the list from both trees, the default tree first so that the
        // interface stays on top. It also places the nodes anew, as they may have moved since the
        // last picture.
        scene.hitList.clear();
        HitTestGuiTree(&scene.defaultTree, CMatrix4{}, x, y);
        HitTestGuiTree(&scene.guiTree, CMatrix4{}, x, y);
        scene.hitX = x;
        scene.hitY = y;
    }
    scene.mouseX = x;
    scene.mouseY = y;
    if (scene.viewports.empty())
        return scene.picked;

    float best = PICK_DISTANCE_LIMIT;
    const SPickEntry* hit = nullptr;
    // Keeps the entries alive while the viewports are walked: hit points into the list, and a
    // removal during a hit test must not free what it points to.
    scene.objectListeners.walking = true;
    for (const std::unique_ptr<CViewport>& viewport : scene.viewports) {
        const CViewportRect& rect = viewport->GetViewport();
        const float left = static_cast<float>(rect.x);
        const float top = static_cast<float>(rect.y);
        const float width = static_cast<float>(rect.width);
        const float height = static_cast<float>(rect.height);
        CCamera& camera = viewport->GetCamera();
        // The edges belong to the viewport on all four sides. A viewport with a hidden camera
        // takes no part in picking.
        if (x < left || x > left + width || y < top || y > top + height || !camera.IsShown())
            continue;
        const CMatrix4& projection = camera.GetProjectionMatrix();
        const CVector3 ray{(2.0f * x / width - 1.0f) / projection.m[0][0],
                           -(2.0f * y / height - 1.0f) / projection.m[1][1], 1.0f};
        if (viewport->IsEnabled()) {
            for (const SPickEntry& entry : scene.objectListeners.entries) {
                if (entry.removed || !entry.object->IsShown() || !entry.object->IsVisibleTo(camera))
                    continue;
                CVector3 point;
                const float distance = entry.object->HitTest(x, y, camera.GetViewMatrix(), ray, &point,
                                                             viewport->IsOrthographic());
                // A distance of 1 or less does not count as a hit. The comparison with the best
                // one is strict, so of two objects at the same distance the one registered first
                // stays: distances of 50, 30 and 30 pick the second object.
                if (distance > 1.0f && distance < best) {
                    best = distance;
                    hit = &entry;
                }
            }
        }
        if (hit != nullptr)
            scene.picked.emplace_back(hit->listener, hit->object);
    }
    scene.objectListeners.EndWalk();

    // Walks from the topmost object down. An object adds one entry at most, for its first
    // registration whose listener is enabled; objects without such a registration are passed over
    // and do not stop the search.
    for (auto object = scene.hitList.rbegin(); object != scene.hitList.rend(); ++object) {
        for (const SPickEntry& entry : scene.guiListeners.entries) {
            if (!entry.removed && entry.object == *object && entry.listener->IsEnabled()) {
                scene.picked.emplace_back(entry.listener, entry.object);
                break;
            }
        }
    }
    // Listeners may change the registrations while they are told; the
    // result list is a copy.
    scene.guiListeners.walking = true;
    scene.objectListeners.walking = true;
    // Told from the back of the list: the lowest screen object first, then up to the topmost one,
    // and the 3D hits last.
    for (auto entry = scene.picked.rbegin(); entry != scene.picked.rend(); ++entry)
        entry->first->OnPicked(*entry->second);
    scene.guiListeners.EndWalk();
    scene.objectListeners.EndWalk();
    return scene.picked;
}

const std::vector<CGraphicalObject*>& CGraphics::GetHitList() const
{
    return m_scene->hitList;
}
