/*
 * Checks that a RandomNPC gives its character one look out of a list, either a material put on a
 * renderer or one of several child skins left active. Two builders make the two kinds of
 * character, each inactive until its lists are filled, and the choice is read after one frame.
 * Repeating this over many characters shows that the choice stays within the list and reaches
 * every entry. Empty lists are tried both ways: a config file is refused, while a character built
 * in code keeps the look it had.
 */
#include "game/characters/RandomNPC.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/DestroySceneObject.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

class RandomNPCTest : public ::testing::Test {
protected:
    RandomNPCTest() {
        // The array starts with null pointers, so the materials must be made here before a
        // character can list them.
        for (auto& m : materials)
            m = std::make_unique<Material>();
    }

    /// A character with a far-traffic remover and three body skins as children.
    RandomNPC& MakeMeshCharacter(bool withSkins) {
        GameObject& root = world.Make("Walker");
        root.SetActive(false);
        // The remover sits on the root while the RandomNPC sits on a child, so the child has to
        // find it from there; no link between them is set here.
        root.AddComponent<DestroySceneObject>();
        GameObject& looks = world.Make("Looks", &root.GetTransform());
        auto& npc = looks.AddComponent<RandomNPC>();
        npc.skinType = SkinType::Mesh;
        // Without skins the loop ends at once and the list stays empty.
        for (int i = 0; i < 3 && withSkins; ++i) {
            GameObject& skin = world.Make("Skin", &looks.GetTransform());
            skin.AddComponent<MeshRenderer>();
            npc.npcSkin.emplace_back(&skin);
        }
        root.SetActive(true);
        return npc;
    }

    RandomNPC& MakeMaterialCharacter(bool withMaterials) {
        GameObject& go = world.Make("Walker");
        go.SetActive(false);
        auto& body = go.AddComponent<MeshRenderer>();
        // Gives the renderer a known material to start from, so a test can tell whether the look
        // was replaced or left alone.
        body.SetSharedMaterial(&original);
        auto& npc = go.AddComponent<RandomNPC>();
        npc.skinType = SkinType::Mat;
        npc.rend = &body;
        if (withMaterials)
            for (auto& m : materials)
                npc.npcSkinsMat.emplace_back(m.get());
        go.SetActive(true);
        return npc;
    }

    sky::test::TestWorld world;
    Material original;
    std::unique_ptr<Material> materials[3];
};

TEST_F(RandomNPCTest, MaterialLooksComeFromTheListAndCoverIt) {
    std::set<const Material*> used;
    // If the three looks are equally likely, 40 characters miss one of them about three times in
    // ten million runs.
    for (int i = 0; i < 40; ++i) {
        RandomNPC& npc = MakeMaterialCharacter(true);
        world.Frames(1);
        const Material* m = npc.rend->GetSharedMaterial();
        EXPECT_TRUE(m == materials[0].get() || m == materials[1].get() || m == materials[2].get());
        used.insert(m);
    }
    EXPECT_EQ(used.size(), 3u);
}

TEST_F(RandomNPCTest, MeshLooksShowExactlyOneSkinAndPointTheRemoverAtIt) {
    std::set<int> shownIndices;
    for (int i = 0; i < 40; ++i) {
        RandomNPC& npc = MakeMeshCharacter(true);
        world.Frames(1);
        int shown = -1, count = 0;
        for (int s = 0; s < 3; ++s)
            if (npc.npcSkin[static_cast<size_t>(s)]->IsActiveSelf()) shown = s, ++count;
        // Exactly one active skin also means that shown is a real index. Stopping here otherwise
        // keeps -1 from being used to index the list below.
        ASSERT_EQ(count, 1);
        shownIndices.insert(shown);
        ASSERT_TRUE(npc.destroySceneObject);
        // The remover must watch the renderer of the skin that was chosen, since the other two are
        // inactive.
        EXPECT_EQ(npc.destroySceneObject->myBody.Get(),
                  npc.npcSkin[static_cast<size_t>(shown)]->GetComponent<MeshRenderer>());
    }
    EXPECT_EQ(shownIndices.size(), 3u);
}

TEST_F(RandomNPCTest, EmptyListsAreRejectedInAFileAndLeaveTheLookAsItIsInCode) {
    // Type 1 asks for materials and type 0 for skins, so each error names the list that its own
    // type needs. The third file shows that a single entry is enough.
    EXPECT_EQ(test::ConfigError("RandomNPC", R"("skinType": 1)"),
              "Test.json: at /components/0/npcSkinsMat: skinType Mat needs at least one material");
    EXPECT_EQ(test::ConfigError("RandomNPC", R"("skinType": 0)"),
              "Test.json: at /components/0/npcSkin: skinType Mesh needs at least one skin");
    EXPECT_EQ(test::ConfigError("RandomNPC", R"("skinType": 0, "npcSkin": ["Test"])"), "");

    // Built in code, the same empty lists pass no config check, so the component itself has to
    // cope: no change of material and no error logged.
    RandomNPC& byMaterial = MakeMaterialCharacter(false);
    MakeMeshCharacter(false);
    world.Frames(1);
    EXPECT_EQ(byMaterial.rend->GetSharedMaterial(), &original);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace sky::game
