// SealBoxTest.cpp - a sealed secret opens only with its server's key, and a value that was
// changed, cut, or never sealed is told apart from a secret.
#include <SealBox.h>
#include <gtest/gtest.h>

namespace {

using kvseal::OpenStatus;

// Seals short texts to a fresh public key and opens them with the whole pair, then feeds
// OpenSealedText boxes that were altered, cut or made for another key, and plain text. Three
// results are told apart: Opened, DoesNotOpen for something with the form of a box, and NotABox
// for the rest. The last test takes keys through their text form and derives the public key from
// the secret one.
TEST(SealBoxTest, ABoxOpensWithItsKeyPairToTheSecret) {
  kvseal::KeyPair pair;
  ASSERT_TRUE(kvseal::MakeKeyPair(pair));
  for (const char* secret : {"1", "2463", "DECAF", "123456", "a PIN with \"quotes\" and \n"}) {
    SCOPED_TRACE(secret);
    std::string box = kvseal::SealText(secret, pair.publicKey);
    ASSERT_FALSE(box.empty());
    // A one-character secret may well turn up by chance in some 68 characters of base64; four
    // characters in a row practically never do.
    if (std::string_view(secret).size() >= 4) {
      EXPECT_EQ(box.find(secret), std::string::npos);
    }
    std::string opened;
    EXPECT_EQ(kvseal::OpenSealedText(box, pair, opened), OpenStatus::Opened);
    EXPECT_EQ(opened, secret);
  }
}

TEST(SealBoxTest, EachSealingGivesAnotherBoxOfOnlyBase64Characters) {
  kvseal::KeyPair pair;
  ASSERT_TRUE(kvseal::MakeKeyPair(pair));
  std::string first = kvseal::SealText("2463", pair.publicKey);
  std::string second = kvseal::SealText("2463", pair.publicKey);
  // Equal secrets must not give equal boxes, or a reader of two jobs could tell that their PINs
  // match.
  EXPECT_NE(first, second);
  // 48 bytes of box around a 4-byte PIN: 52 bytes, 72 characters of base64.
  EXPECT_EQ(first.size(), 72u);
  EXPECT_EQ(first.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos)
      << first;
}

TEST(SealBoxTest, BoxesThatDoNotOpenAreToldFromValuesNeverSealed) {
  kvseal::KeyPair pair, other;
  ASSERT_TRUE(kvseal::MakeKeyPair(pair));
  ASSERT_TRUE(kvseal::MakeKeyPair(other));
  std::string box = kvseal::SealText("2463", pair.publicKey);
  std::string changed = box;
  // Swaps in 'B' only where an 'A' stood, so the text surely changes yet stays valid base64 of the
  // same length.
  changed[10] = changed[10] == 'A' ? 'B' : 'A';
  // Length decides between the two failures: 68 characters still decode to 51 bytes, more than the
  // 48 of overhead, while 36 characters give only 27 and cannot be a box.
  struct Case {
    const char* what;
    std::string text;
    OpenStatus status;
  } cases[] = {
      {"a box for another key", kvseal::SealText("2463", other.publicKey), OpenStatus::DoesNotOpen},
      {"a changed box", changed, OpenStatus::DoesNotOpen},
      {"a box cut by 4 characters", box.substr(0, box.size() - 4), OpenStatus::DoesNotOpen},
      {"a box cut to its first half", box.substr(0, 36), OpenStatus::NotABox},
      {"a clear PIN", "2463", OpenStatus::NotABox},
      {"empty", "", OpenStatus::NotABox},
      {"not base64", std::string(72, '*'), OpenStatus::NotABox},
      {"a box with a blank after it", box + " ", OpenStatus::NotABox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker shows that a failed opening does not write to its output.
    std::string opened = "left alone";
    EXPECT_EQ(kvseal::OpenSealedText(c.text, pair, opened), c.status);
    EXPECT_EQ(opened, "left alone");
  }
}

TEST(SealBoxTest, KeysGoToTextAndBackAndTheSecretKeyGivesThePublicOne) {
  kvseal::KeyPair pair;
  ASSERT_TRUE(kvseal::MakeKeyPair(pair));
  std::string text = kvseal::KeyText(pair.publicKey);
  EXPECT_EQ(text.size(), 44u);
  kvseal::Key back{};
  ASSERT_TRUE(kvseal::KeyFromText(text, back));
  EXPECT_EQ(back, pair.publicKey);
  kvseal::Key derived{};
  // The key file holds only the secret key, so its reader depends on this derivation.
  ASSERT_TRUE(kvseal::PublicKeyOf(pair.secretKey, derived));
  EXPECT_EQ(derived, pair.publicKey);
  // 40 characters decode to too few bytes, and the added "AAAA" puts the '=' padding in the middle
  // of the text.
  for (const std::string& bad : {std::string(), text.substr(0, 40), text + "AAAA", std::string("not a key")})
    EXPECT_FALSE(kvseal::KeyFromText(bad, back)) << bad;
}

}  // namespace
