/*
 * Loads materials and textures from JSON files in a content folder and checks their properties,
 * the per-renderer copies and the errors for malformed files. Content writes the good and bad
 * assets first, then the fixture opens a world on that folder. GetMaterial gives a renderer its
 * own copy and puts it in the renderer's slot, while GetSharedMaterial returns whatever the slot
 * holds. Tests that count messages clear the captured log just before the calls they measure.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Assets.h"
#include "engine/foundation/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/ContentFolder.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

// The name serves as both file stem and asset name; place is the path inside the JSON that the
// error must mention.
struct BadAsset {
    const char* name;
    const char* json;
    const char* place;
};
// NoTexture has the right form throughout and fails only because no asset is called Nowhere.
const BadAsset kBadAssets[] = {
    {"BadColor", R"({"type": "Material", "colors": {"_Color": "red"}})", "/colors/_Color"},
    {"BadFloat", R"({"type": "Material", "floats": {"_Cutoff": "half"}})", "/floats/_Cutoff"},
    {"BadOffset", R"({"type": "Material", "textures": {"_MainTex": {"offset": [1]}}})",
     "/textures/_MainTex/offset"},
    {"NoTexture", R"({"type": "Material", "textures": {"_MainTex": {"texture": "Nowhere"}}})",
     "/textures/_MainTex/texture"},
    {"EmptyShader", R"({"type": "Material", "shader": ""})", "/shader"},
    {"BadPattern", R"({"type": "Texture", "pattern": {"kind": "plaid"}})", "/pattern/kind"},
    {"NoSize", R"({"type": "Texture", "size": [0, 4]})", "/size"},
};

/// Content written before the world indexes it.
test::ContentFolder Content() {
    test::ContentFolder content{
        {"assets/Paint.json", R"({"type": "Texture", "color": "#FF0000",
            "pattern": {"kind": "checker", "color2": "#0000FF", "cells": 2}})"},
        {"assets/Glow.json", R"({"type": "Material", "shader": "Emissive",
            "colors": {"_Color": "#FFFFFF", "_EmissionColor": [0.5, 0.25, 0, 1]},
            "floats": {"_Cutoff": 0.3},
            "textures": {"_MainTex": {"texture": "Paint", "offset": [0.1, 0], "scale": [2, 2]}}})"},
    };
    for (const BadAsset& c : kBadAssets)
        content.Write("assets/" + std::string(c.name) + ".json", c.json);
    return content;
}

class MaterialTest : public ::testing::Test {
protected:
    // Dereferences the result unchecked, so it suits only assets that load, such as Glow.
    Material& Load(const char* name) { return *world.Load<Material>(name); }
    // Declared before world, which is built from its path; members are destroyed in reverse, so
    // the folder also outlives the world.
    test::ContentFolder content = Content();
    test::TestWorld world{content.Path()};
};

TEST_F(MaterialTest, AssetPropertiesReadAndMissingOnesReportOnce) {
    Material& m = Load("Glow");
    EXPECT_EQ(m.shader, "Emissive");
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0.5f, 0.25f, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.3f);
    ASSERT_NE(m.GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(m.GetTexture("_MainTex")->GetName(), "Paint");
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.1f, 0));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(2, 2));
    EXPECT_TRUE(m.HasProperty("_Cutoff"));
    EXPECT_FALSE(m.HasProperty("_Glossiness"));

    // Three reads of missing properties follow but only two messages, one for each name. A missing
    // float reads as 0 and a missing colour as black.
    Log::ClearCaptured();
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.f);
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.f);
    EXPECT_EQ(m.GetColor("_Tint"), Color::Black());
    ASSERT_EQ(Log::Captured().size(), 2u);
    EXPECT_TRUE(Log::Contains("\"_Glossiness\""));
    // Setting a property the asset lacks adds it, so later reads find the value.
    m.SetFloat("_Glossiness", 0.8f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.8f);

    // The checker texture alternates its two colours.
    const Texture& paint = *m.GetTexture("_MainTex");
    // With two cells across, each is 0.5 wide: u = 0.1 falls in the red one and u = 0.6 in the
    // blue.
    EXPECT_EQ(paint.Sample({0.1f, 0.1f}), Color(1, 0, 0, 1));
    EXPECT_EQ(paint.Sample({0.6f, 0.1f}), Color(0, 0, 1, 1));
}

TEST_F(MaterialTest, RendererCopyIsItsOwnWhileTheSharedMaterialStaysShared) {
    Material& shared = Load("Glow");
    auto& a = world.Make("A").AddComponent<MeshRenderer>();
    auto& b = world.Make("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(&shared);
    b.SetSharedMaterial(&shared);

    // The first call makes the copy. From then on the slot holds it, so GetSharedMaterial on this
    // renderer no longer returns the shared asset.
    Material* own = a.GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &shared);
    EXPECT_TRUE(own->IsInstance());
    EXPECT_EQ(own->GetSourceName(), "Glow");
    EXPECT_EQ(a.GetMaterial(), own) << "the copy is made once";
    EXPECT_EQ(a.GetSharedMaterial(), own) << "the copy takes the renderer's slot";
    EXPECT_EQ(b.GetSharedMaterial(), &shared);

    own->SetFloat("_Cutoff", 0.9f);
    EXPECT_FLOAT_EQ(shared.GetFloat("_Cutoff"), 0.3f);
    EXPECT_FLOAT_EQ(b.GetSharedMaterial()->GetFloat("_Cutoff"), 0.3f);
    // Changed after the copy was made, so the copy must keep the white it was created with.
    shared.SetColor("_Color", Color::Black());
    EXPECT_EQ(own->GetColor("_Color"), Color::White()) << "the copy does not follow later shared changes";

    // Putting a shared material back drops the copy; handles to it read empty.
    Ref<Material> held = own;
    a.SetSharedMaterial(&shared);
    EXPECT_FALSE(held);
    EXPECT_EQ(a.GetSharedMaterial(), &shared);

    // Every slot of a multi-material renderer gets its own copy.
    auto& body = world.Make("Body").AddComponent<MeshRenderer>();
    // The same material twice must still give two distinct copies, and a second GetMaterials call
    // must return those same pointers.
    body.sharedMaterials = {&shared, &shared};
    const std::vector<Material*> copies = body.GetMaterials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_TRUE(copies[0]->IsInstance() && copies[1]->IsInstance());
    EXPECT_EQ(body.GetMaterials(), copies);

    // A renderer without any material still gets a usable copy.
    auto& c = world.Make("C").AddComponent<MeshRenderer>();
    ASSERT_NE(c.GetMaterial(), nullptr);
    EXPECT_TRUE(c.GetMaterial()->IsInstance());
}

TEST_F(MaterialTest, MalformedAssetsGiveOneErrorNamingFileAndPlace) {
    for (const BadAsset& c : kBadAssets) {
        SCOPED_TRACE(c.name);
        Log::ClearCaptured();
        // Called directly because the fixture's Load would dereference the null expected here.
        EXPECT_EQ(world.Rt().GetAssets().Load(c.name, nullptr), nullptr);
        // Fatal on failure, since the next line takes the last captured entry and needs one to
        // exist.
        ASSERT_EQ(Log::ErrorCount(), 1);
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find(std::string(c.name) + ".json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace sky
