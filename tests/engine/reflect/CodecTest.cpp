/*
 * Parses small JSON texts, reads them through Codec<T>::Read and compares the error left in the
 * LoadContext. Each table row holds a deferred read and a fragment of the message it must produce;
 * an empty fragment demands a read without error. Span adds a record with its own check, so that
 * rule is exercised by the same path.
 */
#include "engine/core/Codec.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Register.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/PrimitiveType.h"
#include "support/TestWorld.h"

namespace sky {

/// A record with a rule of its own, read through the codec.
struct Span {
    float from = 0;
    float to = 1;
    // Equal ends pass. FailAt names the field, which is why the reported place ends in /to.
    void Validate(LoadContext& ctx) const {
        if (to < from) ctx.FailAt("to", fmt::format("{} is below from {}", to, from));
    }
};
// A field left out keeps its default: {"to": 3} reads with from still 0.
SKY_RECORD(Span) { type.Field("from", &Span::from).Field("to", &Span::to); }

namespace {

/// The error of reading `text` as a T, "" when it reads.
template <class T>
std::string ReadError(const std::string& text) {
    // The name is only a label that opens each message; the text comes from memory.
    LoadContext ctx("f.json");
    T value{};
    Codec<T>::Read(nlohmann::json::parse(text), value, ctx);
    return ctx.Error();
}

TEST(CodecTest, ValuesPastTheirTypeOrTheDataLimitsAreRefusedWithTheReason) {
    const std::string longText(DataLimits::kMaxTextLength + 1, 'a');
    std::string longList = "[1";
    // The list already holds one element, so this loop ends one past the limit.
    for (size_t i = 0; i < DataLimits::kMaxListLength; ++i) longList += ",1";
    longList += "]";
    // The integers are picked to expose silent wrapping: 4294967304 is 2^32 + 8 and would narrow
    // to 8, and 18446744073709551615 is 2^64 - 1 and would turn into -1. The accepted flags value
    // 112 is 64 + 32 + 16.
    const struct {
        const char* what;
        std::function<std::string()> read;
        std::string error;  // empty: reads
    } cases[] = {
        {"enum in range", [] { return ReadError<PrimitiveType>("4"); }, ""},
        {"enum past its last", [] { return ReadError<PrimitiveType>("9999"); },
         "f.json: at /: 9999 is not a PrimitiveType value (0 to 4)"},
        {"enum below its first", [] { return ReadError<PrimitiveType>("-1"); }, "-1 is not a PrimitiveType value"},
        {"enum far past int", [] { return ReadError<PrimitiveType>("99999999999"); },
         "99999999999 is not a PrimitiveType value"},
        {"flags", [] { return ReadError<RigidbodyConstraints>("112"); }, ""},
        {"unknown flag", [] { return ReadError<RigidbodyConstraints>("1"); },
         "1 is not a set of RigidbodyConstraints flags"},
        {"int past int", [] { return ReadError<int>("4294967304"); }, "4294967304 is out of range"},
        {"past int64", [] { return ReadError<int64_t>("18446744073709551615"); }, "is out of range"},
        {"float past float", [] { return ReadError<float>("1e39"); }, "is out of range"},
        {"float", [] { return ReadError<float>("-1e9"); }, ""},
        {"coordinate past the world", [] { return ReadError<glm::vec3>("[0, 0, 20001]"); },
         "f.json: at /2: 20001 is out of range (-20000 to 20000)"},
        {"long text", [&] { return ReadError<std::string>("\"" + longText + "\""); }, "bytes; at most 65536"},
        {"long list", [&] { return ReadError<std::vector<int>>(longList); }, "100001 elements; at most 100000"},
        {"record rule", [] { return ReadError<Span>(R"({"from": 2, "to": 1})"); }, "f.json: at /to: 1 is below from 2"},
        {"record", [] { return ReadError<Span>(R"({"to": 3})"); }, ""},
    };
    for (const auto& c : cases) {
        const std::string error = c.read();
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.what;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace sky
