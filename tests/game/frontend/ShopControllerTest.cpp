/*
 * Drives a shop built in code through buying, previewing, browsing and video unlocks, and judges
 * it by the coins, the stored keys and the flags of panels and parts. A chosen character has to be
 * stored before a ShopFixture is made, since the shop picks it up while starting. Video requests
 * end as a pending action that Requested hands to the test, which may invoke it late, twice or
 * after the shop is gone. The final test plays random sessions across restarts and compares the
 * balance with one worked out from the stored purchases.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MaxAdNetwork.h"
#include "game/core/GlobalValue.h"
#include "game/frontend/ShopController.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace sky::game {
namespace {

/// One part of the test catalogue.
struct PartOffer {
    int price = 0;
    bool video = false;
    bool owned = false;
};

/// One character of the test catalogue: its price and its categories of parts.
struct CharacterOffer {
    int price = 0;
    std::vector<std::vector<PartOffer>> categories;
};

/// The catalogue most tests use: a free character, one for 300 and one for 900, each with a
/// category of a free part, a cash part and a video part, and one of a cash part, a part owned
/// from the start (priced all the same) and a video part.
std::vector<CharacterOffer> Catalogue() {
    // The braces follow the field order price, video, owned, so {400, false, true} is a part
    // priced at 400 that is owned from the start. Video parts carry a price of 1 because a price
    // of 0 would make them owned on their first check.
    const std::vector<std::vector<PartOffer>> parts{{{0}, {250}, {1, true}},
                                                   {{50}, {400, false, true}, {1, true}}};
    return {{0, parts}, {300, parts}, {900, parts}};
}

/// A shop built in code under one root object: the characters (with an object per part), the
/// panels, the browse buttons, one grid container per category, and an ads manager whose video
/// requests are kept here to be answered (or not) by the test.
class ShopFixture {
public:
    explicit ShopFixture(std::vector<CharacterOffer> offers, int tabs = 2) : offers_(std::move(offers)) {
        prefab_ = Assets::Get().Load<Template>("ShopItemButton");
        root_ = &GameObject::Create("ShopFixture");
        // The root stays inactive until the references are filled in, so the shop does not start
        // on a half-built scene; SetActive(true) at the end starts it.
        root_->SetActive(false);
        auto& shop = root_->AddComponent<ShopController>();
        for (size_t c = 0; c < offers_.size(); ++c) {
            GameObject& character = Child("C" + std::to_string(c));
            auto& custom = character.AddComponent<PlayerCustomization>();
            // The store keys grow from this prefix. For character 0, "C0" holds its ownership,
            // "C0_K0P1" the ownership of part 1 in category K0, and "C0_SelectedK0" the part
            // chosen in that category.
            custom.customization.PrefKey = "C" + std::to_string(c);
            custom.customization.price = offers_[c].price;
            for (size_t k = 0; k < offers_[c].categories.size(); ++k) {
                Category category;
                category.name = "K" + std::to_string(k);
                category.btnPrefab = prefab_;
                for (size_t i = 0; i < offers_[c].categories[k].size(); ++i) {
                    const PartOffer& p = offers_[c].categories[k][i];
                    Item item;
                    item.PrefKey = category.name + "P" + std::to_string(i);
                    item.price = p.price;
                    item.priceType = p.video ? PriceType::WatchVideo : PriceType::Cash;
                    item.owned = p.owned;
                    item.Obj = &GameObject::Create(category.name + item.PrefKey, &character.GetTransform());
                    category.items.push_back(item);
                }
                custom.customization.categories.push_back(category);
            }
            shop.players.emplace_back(&character);
        }
        shop.playerOwnPnl = &Child("Own");
        shop.playerBuyUI = &Child("Buy");
        shop.buyNotEnough = &Child("NotEnough");
        shop.buyNotEnough->SetActive(false);
        shop.buyItemUI = &Child("BuyItem");
        shop.buyItemUI->SetActive(false);
        shop.buyItemCoin = &GameObject::Create("Coin", &shop.buyItemUI->GetTransform());
        shop.buyItemVideo = &GameObject::Create("Video", &shop.buyItemUI->GetTransform());
        shop.txtPricePlayer = &Child("PricePlayer").AddComponent<Text>();
        shop.txtPriceItem = &Child("PriceItem").AddComponent<Text>();
        shop.btnNext = &Child("Next").AddComponent<Button>();
        shop.btnPrev = &Child("Prev").AddComponent<Button>();
        // The number of grids does not depend on the number of categories, so a test can open a
        // tab that has a container but no category behind it.
        for (int t = 0; t < tabs; ++t)
            shop.btnContainers.emplace_back(&Child("Grid" + std::to_string(t)).GetTransform());
        GameObject& ads = Child("Ads");
        // The adapter never starts: its requests only leave their action pending, for the test.
        GameObject& maxObject = GameObject::Create("Max", &ads.GetTransform());
        maxObject.SetActive(false);
        max_ = &maxObject.AddComponent<MaxAdNetwork>();
        ads.AddComponent<AdsManager>().maxAdNetwork = max_;
        root_->SetActive(true);
        shop_ = &shop;
    }
    // Takes down the whole tree at once, characters, panels and ads objects included, so that
    // another shop can be built in the same test without the old one beside it.
    ~ShopFixture() {
        if (root_) World::Get().DestroyImmediate(*root_);
    }
    // The fixture owns the tree under its root; a copy would destroy the same root a second time.
    ShopFixture(const ShopFixture&) = delete;
    ShopFixture& operator=(const ShopFixture&) = delete;

    [[nodiscard]] ShopController& Shop() const { return *shop_; }
    [[nodiscard]] const std::vector<CharacterOffer>& Offers() const { return offers_; }
    /// The part object of character `c`, category `k`, part `i`.
    [[nodiscard]] GameObject& PartObject(int c, int k, int i) const {
        return *shop_->players[static_cast<size_t>(c)]
                    ->GetComponent<PlayerCustomization>()
                    ->customization.categories[static_cast<size_t>(k)]
                    .items[static_cast<size_t>(i)]
                    .Obj;
    }
    /// Runs `request` and hands back the rewarded-video action it left pending (empty for none).
    template <class F>
    CompletionAction Requested(F&& request) {
        // Cleared first, so that a call which asks for no video gives an empty action and not one
        // left by an earlier request. The action is returned by value and can be kept after the
        // fixture has been destroyed.
        max_->actionToCallOnRewardedAdReceivedReward = nullptr;
        request();
        return max_->actionToCallOnRewardedAdReceivedReward;
    }

private:
    GameObject& Child(const std::string& name) { return GameObject::Create(name, &root_->GetTransform()); }

    std::vector<CharacterOffer> offers_;
    Ref<Template> prefab_;
    GameObject* root_ = nullptr;
    ShopController* shop_ = nullptr;
    MaxAdNetwork* max_ = nullptr;
};

class ShopControllerTest : public ::testing::Test {
protected:
    // The default of -1 separates a key never written from a stored 0, which the shop writes for a
    // part it has checked and found not owned.
    [[nodiscard]] static int Stored(const std::string& key) { return Store::Get().GetInt(key, -1); }
    [[nodiscard]] static int Coins() { return GlobalValue::GetCurrentAmount(); }

    test::TestWorld world;
};

TEST_F(ShopControllerTest, AnExactBalanceBuysAndLeavesNothingWhileOneCoinShortOnlyShowsTheNotice) {
    struct Case {
        const char* what;
        int character;
        int part;  // -1: buy the character itself
        int price;
        std::string key;
    };
    // Makes four runs: character 1 with 299 and then 300 coins, and part 1 of category K0 with 249
    // and then 250.
    const Case cases[] = {{"character", 1, -1, 300, "C1"}, {"cash part", 0, 1, 250, "C0_K0P1"}};
    for (const Case& c : cases) {
        for (const int shortBy : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (shortBy ? ", one coin short" : ", exact balance"));
            // Purchases of the previous run are wiped, as an item already owned would not be
            // charged again. The balance and the chosen character are set after the wipe and
            // before the shop is built.
            Store::Get().DeleteAll();
            GlobalValue::SetCurrentAmount(c.price - shortBy);
            GlobalValue::SetSelectedPlayer(c.character);
            ShopFixture f(Catalogue());
            ShopController& shop = f.Shop();
            if (c.part < 0) {
                shop.BuyPlayer();
            } else {
                // The order matters: the tab must be open for the click to find a part, and the
                // click puts that part on offer for BuyItem.
                shop.SwitchTab(0);
                shop.ShopButtonClicked(c.part);
                EXPECT_TRUE(shop.buyItemUI->IsActiveSelf()) << "a part not owned is offered";
                shop.BuyItem();
            }
            EXPECT_EQ(Coins(), shortBy ? c.price - shortBy : 0);
            // One coin short, the key reads 0 and not -1, because the shop has written the result
            // of its ownership check.
            EXPECT_EQ(Stored(c.key), shortBy ? 0 : 1);
            EXPECT_EQ(shop.buyNotEnough->IsActiveSelf(), shortBy == 1);
            if (c.part < 0) {
                EXPECT_EQ(shop.playerOwnPnl->IsActiveSelf(), shortBy == 0);
                shop.BuyPlayer();
                EXPECT_EQ(Coins(), shortBy ? c.price - shortBy : 0) << "an owned character is not paid twice";
            } else {
                EXPECT_EQ(shop.buyItemUI->IsActiveSelf(), shortBy == 1);
                // The choice key is still missing after a refused purchase, hence -1; the part was
                // previewed but never chosen.
                EXPECT_EQ(Stored("C0_SelectedK0"), shortBy ? -1 : 1) << "a bought part is chosen at once";
            }
        }
    }
}

TEST_F(ShopControllerTest,
       FreePartsAreOwnedAndStoredAtOnceAndAnOwnedPartClickedIsChosenAndStoredWithoutThePanel) {
    ShopFixture f(Catalogue());
    ShopController& shop = f.Shop();
    // Opening a tab checks the ownership of its parts and writes the answer for them, so the three
    // K1 keys exist before anything is clicked.
    shop.SwitchTab(1);
    EXPECT_EQ(Stored("C0_K1P1"), 1) << "owned from the start, whatever its price";
    EXPECT_EQ(Stored("C0_K1P0"), 0) << "a part not owned is written back as 0";
    EXPECT_EQ(Stored("C0_K1P2"), 0);
    ASSERT_EQ(shop._spawnHolder.size(), 3u);
    // The holder list follows the order of the parts. Part 0 costs 50 coins and is locked, part 1
    // is owned, and part 2 shows the video sign in place of the coin.
    EXPECT_TRUE(shop._spawnHolder[0]->locked->IsActiveSelf());
    EXPECT_FALSE(shop._spawnHolder[1]->locked->IsActiveSelf());
    EXPECT_TRUE(shop._spawnHolder[2]->watchAd->IsActiveSelf());
    EXPECT_FALSE(shop._spawnHolder[2]->coin->IsActiveSelf());
    shop.ShopButtonClicked(1);
    EXPECT_EQ(Stored("C0_SelectedK1"), 1);
    EXPECT_EQ(Stored("C0_SelectedK0"), 0) << "every category's choice is stored";
    EXPECT_FALSE(shop.buyItemUI->IsActiveSelf());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(shop._spawnHolder[i]->selected->IsActiveSelf(), i == 1) << i;
    EXPECT_TRUE(f.PartObject(0, 1, 1).IsActiveSelf());

    shop.SwitchTab(0);
    EXPECT_EQ(Stored("C0_K0P0"), 1) << "a price of 0 is owned on its first check";
    // The button a player presses reaches the shop.
    ASSERT_TRUE(shop._spawnHolder[2]->btnShop->Click());
    // Part 2 of K0 is a video part, so the panel shows the video sign and hides the coin.
    EXPECT_EQ(shop._currentItem, 2);
    EXPECT_TRUE(shop.buyItemUI->IsActiveSelf());
    EXPECT_TRUE(shop.buyItemVideo->IsActiveSelf());
    EXPECT_FALSE(shop.buyItemCoin->IsActiveSelf());
}

TEST_F(ShopControllerTest, APartNotOwnedIsPreviewedAndATabSwitchPutsTheStoredChoiceBack) {
    ShopFixture f(Catalogue());
    world.Frames(1);  // the stored choices go on a frame after the character starts
    ShopController& shop = f.Shop();
    shop.SwitchTab(0);
    shop.ShopButtonClicked(1);
    EXPECT_TRUE(f.PartObject(0, 0, 1).IsActiveSelf()) << "previewed though not owned";
    EXPECT_FALSE(f.PartObject(0, 0, 0).IsActiveSelf());
    EXPECT_EQ(Stored("C0_SelectedK0"), -1) << "a preview stores nothing";
    // Changing tabs ends the preview: part 1 goes off, the panel closes, and part 0 comes back
    // because no other choice has been stored for this category.
    shop.SwitchTab(1);
    EXPECT_FALSE(f.PartObject(0, 0, 1).IsActiveSelf());
    EXPECT_TRUE(f.PartObject(0, 0, 0).IsActiveSelf());
    EXPECT_FALSE(shop.buyItemUI->IsActiveSelf());
    shop.BuyItem();
    EXPECT_EQ(Stored("C0_K0P1"), 0) << "after a tab switch nothing is on offer";
}

TEST_F(ShopControllerTest, BrowsingWrapsRoundBothWaysAndLocksTheButtonsForASecondAndOneCharacterHidesThem) {
    GlobalValue::SetSelectedPlayer(0);
    {
        ShopFixture f(Catalogue());
        ShopController& shop = f.Shop();
        EXPECT_TRUE(shop.btnNext->GetGameObject().IsActiveSelf());
        // With three characters, one step back from 0 lands on 2; the NextPlayer call further down
        // goes from 2 round to 0.
        shop.PrevPlayer();
        EXPECT_EQ(shop._currentPlayer, 2);
        EXPECT_TRUE(shop.players[2]->IsActiveSelf());
        EXPECT_FALSE(shop.players[0]->IsActiveSelf());
        EXPECT_TRUE(shop.playerBuyUI->IsActiveSelf()) << "character 2 is for sale";
        EXPECT_EQ(shop.txtPricePlayer->text, "900");
        EXPECT_FALSE(shop.btnNext->IsInteractable());
        EXPECT_FALSE(shop.btnPrev->IsInteractable());
        // The two steps lie on either side of the one-second lock: 0.9 seconds is still inside it,
        // and 1.1 in total is past it.
        world.Step(0.9);
        EXPECT_FALSE(shop.btnNext->Click()) << "still locked";
        world.Step(0.2);
        EXPECT_TRUE(shop.btnNext->IsInteractable());
        shop.NextPlayer();
        EXPECT_EQ(shop._currentPlayer, 0);
        EXPECT_TRUE(shop.playerOwnPnl->IsActiveSelf());
        // This call follows the last one with no time between and still moves on to character 1:
        // the lock is on the buttons, not on the methods behind them.
        shop.NextPlayer();
        EXPECT_EQ(shop._currentPlayer, 1);
        EXPECT_EQ(GlobalValue::GetSelectedPlayer(), 0) << "browsing chooses nothing";
        // The character being viewed and the one stored for play are separate. SelectedPlayer
        // stores the viewed one if it is owned, so it is refused here and accepted once 300 coins
        // have bought character 1.
        shop.SelectedPlayer();
        EXPECT_EQ(GlobalValue::GetSelectedPlayer(), 0) << "a character not owned is not played";
        GlobalValue::SetCurrentAmount(300);
        shop.BuyPlayer();
        shop.SelectedPlayer();
        EXPECT_EQ(GlobalValue::GetSelectedPlayer(), 1);
    }
    // The block above has destroyed its shop but left character 1 chosen, which a stand with a
    // single character does not have.
    GlobalValue::SetSelectedPlayer(0);
    ShopFixture one({{0, {{{0}}}}});
    EXPECT_FALSE(one.Shop().btnNext->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(one.Shop().btnPrev->GetGameObject().IsActiveSelf());
    one.Shop().NextPlayer();
    EXPECT_EQ(one.Shop()._currentPlayer, 0);
}

TEST_F(ShopControllerTest, OnlyTheLatestVideoRequestIsRewardedOnceAndAPartVideoUnlocksThePartItWasAskedFor) {
    GlobalValue::SetCurrentAmount(5);
    ShopFixture f(Catalogue());
    ShopController& shop = f.Shop();
    // Both requests are left unanswered, and the second takes the place of the first. Invoking the
    // first leaves 5 coins, the second adds 1000 to make 1005, and its repeat adds nothing.
    CompletionAction first = f.Requested([&] { shop.WatchVideoForCurrency(); });
    CompletionAction second = f.Requested([&] { shop.WatchVideoForCurrency(); });
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    first.Invoke(true);
    EXPECT_EQ(Coins(), 5) << "an earlier request is not rewarded";
    second.Invoke(true);
    EXPECT_EQ(Coins(), 1005);
    second.Invoke(true);
    EXPECT_EQ(Coins(), 1005) << "a reward reported twice is granted once";

    shop.SwitchTab(0);
    shop.ShopButtonClicked(2);
    // Buying a video part leaves a request and takes no coins. The request has to remember part 2
    // itself, since the next click changes the current item before the reward arrives.
    CompletionAction unlock = f.Requested([&] { shop.BuyItem(); });
    ASSERT_TRUE(unlock);
    shop.ShopButtonClicked(1);  // a part for coins, clicked while the video plays
    unlock.Invoke(true);
    EXPECT_EQ(Stored("C0_K0P2"), 1);
    EXPECT_EQ(Stored("C0_K0P1"), 0) << "the part clicked later is not had for the video";
    EXPECT_EQ(Stored("C0_SelectedK0"), 2) << "the unlocked part is chosen";
    EXPECT_FALSE(shop._spawnHolder[2]->locked->IsActiveSelf());
    EXPECT_TRUE(shop._spawnHolder[2]->selected->IsActiveSelf());
    // Part 1 costs coins, so the call asks for no video and Requested returns an empty action.
    EXPECT_FALSE(f.Requested([&] { shop.videotoUnlockCharcter(); })) << "a coin part is not had for a video";
    EXPECT_EQ(Coins(), 1005);
}

TEST_F(ShopControllerTest, AVideoRewardAfterTheShopIsGoneGrantsNothing) {
    // Declared outside the block so that it outlives the shop; invoking it afterwards must report
    // false and pay nothing.
    CompletionAction late;
    {
        ShopFixture f(Catalogue());
        late = f.Requested([&] { f.Shop().WatchVideoForCurrency(); });
    }
    ASSERT_TRUE(late);
    EXPECT_FALSE(late.Invoke(true));
    EXPECT_EQ(Coins(), 0);
}

TEST_F(ShopControllerTest, IndicesPastTheCatalogueAndCharactersWithoutCategoriesChangeNothing) {
    GlobalValue::SetSelectedPlayer(7);
    // The first character has one category with a free part and one for 100 coins, the second has
    // no categories, and there are three grids. Tab 1 therefore has a grid but no category, and
    // tab 5 has neither.
    ShopFixture f({{0, {{{0}, {100}}}}, {0, {}}}, 3);
    ShopController& shop = f.Shop();
    EXPECT_EQ(shop._currentPlayer, 0) << "a stored character past the stand shows the first";
    EXPECT_TRUE(Log::Contains("the stored character 7 is not among the 2"));
    shop.SwitchTab(0);
    // The open category has parts 0 and 1, so 2 and -1 fall just outside at either end. A current
    // item of -1 means that nothing is on offer.
    shop.ShopButtonClicked(2);
    shop.ShopButtonClicked(-1);
    EXPECT_EQ(shop._currentItem, -1);
    shop.SwitchTab(1);  // past the character's one category
    EXPECT_TRUE(shop._spawnHolder.empty());
    shop.SwitchTab(5);  // past the containers too
    EXPECT_TRUE(shop._spawnHolder.empty());
    // With no buttons spawned, clicking, buying and asking for a video must all leave the store
    // and the coins alone.
    shop.ShopButtonClicked(0);
    shop.BuyItem();
    shop.videotoUnlockCharcter();
    shop.NextPlayer();  // a character without categories
    shop.SwitchTab(0);
    EXPECT_TRUE(shop._spawnHolder.empty());
    shop.ShopButtonClicked(0);
    shop.BuyItem();
    EXPECT_EQ(Stored("C0_K0P1"), 0);
    // The part of character 0 reads 0 because opening its tab checked it. Character 1 has no
    // categories, so no part key was ever written for it.
    EXPECT_EQ(Stored("C1_K0P0"), -1);
    EXPECT_EQ(Coins(), 0);
    // The message about stored character 7 is logged without counting as an error.
    EXPECT_EQ(Log::ErrorCount(), 0);

    EXPECT_NE(test::ConfigError("ShopController", R"("watchVideoReward": -5)").find("watchVideoReward"),
              std::string::npos);
    EXPECT_NE(test::ConfigError("ShopController", R"("players": ["Test"])").find("players/0"),
              std::string::npos);
}

/// The store the shop runs on, in a file of its own, closed and opened again as a killed and
/// restarted game would. The file lives in memory where the machine offers a memory file system,
/// since closing a store syncs it to the disk, which is not what is tested here.
class ReopenedStore {
public:
    // Keeps the store installed until now, so that the destructor can put it back in the slot.
    // This class does not own that one.
    ReopenedStore() : saved_(ModuleSlot<Store>::instance) {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        if (std::filesystem::is_directory(shm, ec)) {
            // The process id keeps test programs running side by side out of each other's files.
            // If the directory cannot be made, or there is no memory file system, the TempDir
            // takes its place.
            path_ = shm / ("skyhook-shop-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path_, ec);
        }
        if (ec || path_.empty()) path_ = dir_.Path();
        Reopen();
    }
    ~ReopenedStore() {
        // The store is closed before the slot is handed back and before its files are deleted. A
        // path under the TempDir is left for that object to deal with.
        store_.reset();
        ModuleSlot<Store>::instance = saved_;
        std::error_code ec;
        if (path_ != dir_.Path()) std::filesystem::remove_all(path_, ec);
    }
    ReopenedStore(const ReopenedStore&) = delete;
    ReopenedStore& operator=(const ReopenedStore&) = delete;
    void Reopen() {
        // The old store must be closed before another opens the same path. Assigning the new one
        // directly would construct it while the old one still held the file. Pointers and
        // references to the previous store are invalid afterwards, so callers fetch Store::Get()
        // again.
        store_.reset();
        store_ = std::make_unique<Store>(path_);
        ModuleSlot<Store>::instance = store_.get();
    }

private:
    test::TempDir dir_;
    std::filesystem::path path_;
    Store* saved_;
    std::unique_ptr<Store> store_;
};

TEST_F(ShopControllerTest,
       OverRandomSessionsWithKillsAndOddVideoAnswersTheCoinsAddUpAndNothingIsOwnedUnpaid) {
    // As a local it is destroyed before the test's world, so the original store is back in its
    // slot by the time the world is torn down.
    ReopenedStore reopened;
    // The fixed seed lets a failing sequence number be replayed with the same standard library.
    std::mt19937 rng(20261225);
    const std::vector<CharacterOffer> offers = Catalogue();
    struct Request {
        int shop;  // which run of the shop asked
        int id;    // its place among that run's requests
        bool coins;
        // Store key of the part asked for, which stays empty for a coin request.
        std::string partKey;
        CompletionAction action;
    };
    int checks = 0;
    for (int sequence = 0; sequence < 10000; ++sequence) {
        Store::Get().DeleteAll();
        // The balance ranges from nothing to more than the two paid characters cost together (300
        // + 900), so purchases are sometimes refused and sometimes go through.
        const int start = std::uniform_int_distribution<int>(0, 1400)(rng);
        GlobalValue::SetCurrentAmount(start);
        auto fixture = std::make_unique<ShopFixture>(offers);
        // These make up the test's own model of the shop. The run number and the count of rewards
        // granted carry on through the sequence, while the request count starts again with each
        // restart.
        int run = 0, requests = 0, granted = 0;
        // Turns true when the newest request has been paid, so that a repeated answer to it is no
        // longer due.
        bool latestPaid = false;
        std::set<std::string> unlockedByVideo;
        std::vector<Request> pending;
        const int steps = std::uniform_int_distribution<int>(3, 12)(rng);
        // Checked on what a restarted game reads back: after every kill and at the end.
        auto check = [&](int step) {
            // Fetched anew at each check, because a restart replaces the Store object.
            Store& store = Store::Get();
            // Starts from the coins put in and takes off the price of whatever the store says was
            // bought. A start of 700 with one coin video, character 1 and its part K0P1 owned
            // gives 700 + 1000 - 300 - 250 = 1150.
            int expected = start + granted * 1000;
            for (size_t c = 0; c < offers.size(); ++c) {
                const std::string ck = "C" + std::to_string(c);
                if (offers[c].price > 0 && store.GetInt(ck, 0) > 0) expected -= offers[c].price;
                for (size_t k = 0; k < offers[c].categories.size(); ++k)
                    for (size_t i = 0; i < offers[c].categories[k].size(); ++i) {
                        const PartOffer& p = offers[c].categories[k][i];
                        const std::string key = ck + "_K" + std::to_string(k) + "P" + std::to_string(i);
                        // Parts that are free, owned from the start or not owned took no coins. An
                        // owned video part took none either, but its key must be among those the
                        // model saw unlocked.
                        if (p.owned || p.price <= 0 || store.GetInt(key, 0) <= 0) continue;
                        if (p.video)
                            EXPECT_TRUE(unlockedByVideo.contains(key))
                                << key << " owned without its video, sequence " << sequence << " step "
                                << step;
                        else
                            expected -= p.price;
                    }
            }
            EXPECT_EQ(GlobalValue::GetCurrentAmount(), expected)
                << "sequence " << sequence << " step " << step;
            ++checks;
        };
        for (int step = 0; step < steps; ++step) {
            ShopController& shop = fixture->Shop();
            // The twelve values are equally likely. Two of them answer a video, so answers come
            // twice as often as a restart, which is the remaining value 11.
            const int op = std::uniform_int_distribution<int>(0, 11)(rng);
            auto ask = [&](bool coins, auto&& call) {
                std::string key;
                // The key is read before the call is made, so it names the part that was on offer
                // at that moment, for example "C1_K0P2".
                if (!coins && shop._currentItem >= 0 && shop._playerCustomization)
                    key = shop._playerCustomization->customization.PrefKey + "_" + shop._clickedItem.PrefKey;
                CompletionAction a = fixture->Requested(call);
                if (!a) return;
                // A call that left no action, such as a purchase for coins, has already returned.
                // The new request gets the highest id of its run, which makes it the one that may
                // be paid.
                pending.push_back({run, ++requests, coins, key, a});
                latestPaid = false;
            };
            switch (op) {
                case 0:
                    shop.NextPlayer();
                    break;
                case 1:
                    shop.PrevPlayer();
                    break;
                case 2:
                    // There are two tabs, so the value 2 is out of range on purpose; the part
                    // index below likewise goes one past the three parts.
                    shop.SwitchTab(std::uniform_int_distribution<int>(0, 2)(rng));
                    break;
                case 3:
                    shop.ShopButtonClicked(std::uniform_int_distribution<int>(0, 3)(rng));
                    break;
                case 4:
                    ask(false, [&] { shop.BuyItem(); });
                    break;
                case 5:
                    shop.BuyPlayer();
                    break;
                case 6:
                    shop.SelectedPlayer();
                    break;
                case 7:
                    ask(false, [&] { shop.videotoUnlockCharcter(); });
                    break;
                case 8:
                    ask(true, [&] { shop.WatchVideoForCurrency(); });
                    break;
                case 9:
                case 10: {
                    // A reward arrives for any earlier request, late, and sometimes twice.
                    if (pending.empty()) break;
                    // Requests are not removed once answered or after a restart, so one may be
                    // answered again later or belong to a shop that no longer exists.
                    Request& r = pending[std::uniform_int_distribution<size_t>(0, pending.size() - 1)(rng)];
                    const int times = std::uniform_int_distribution<int>(1, 2)(rng);
                    for (int t = 0; t < times; ++t) {
                        // Worked out before the action runs, and again for the second time round.
                        // With requests 1 and 2 made, request 1 is not due, and request 2 is due
                        // the first time but not the second. Ids begin again at 1 after a restart,
                        // so the run number keeps an old request 1 from passing for a new one.
                        const bool due = r.shop == run && r.id == requests && !latestPaid;
                        r.action.Invoke(true);
                        if (!due) continue;
                        latestPaid = true;
                        if (r.coins)
                            ++granted;
                        else
                            unlockedByVideo.insert(r.partKey);
                    }
                    break;
                }
                default:
                    // The game is killed and started again on what the store kept.
                    fixture.reset();
                    // The shop is destroyed before the store beneath it is replaced, and the next
                    // one is built afterwards, so neither works across the change.
                    reopened.Reopen();
                    fixture = std::make_unique<ShopFixture>(offers);
                    ++run;
                    // Ids start at 1, so nothing is due until the new run makes a request.
                    requests = 0;
                    check(step);
                    break;
            }
            // Stops at the first failure, whose message names the sequence and step, instead of
            // reporting its consequences through the remaining sequences.
            if (::testing::Test::HasFailure()) return;
        }
        // The last check also reads a reopened store, so what was done after the last random
        // restart has to have been kept as well.
        fixture.reset();
        reopened.Reopen();
        check(steps);
    }
    // Each sequence ends with one check and adds another per restart, so 10000 is the least a full
    // run can reach.
    EXPECT_GE(checks, 10000);
}

}  // namespace
}  // namespace sky::game
