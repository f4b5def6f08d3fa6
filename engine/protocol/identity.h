// Who a client or a server is: an Ed25519 signing key. At login each side signs what both have said, so a
// signature is good for one name, one server and one occasion.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/protocol/messages.h"

namespace tessalune {

enum class Signer { client, server };

class Identity {
public:
    /// A new key that is kept nowhere.
    Identity();
    /// Makes the file, for its owner's eyes only, if there is none. Throws Error if it cannot be used.
    static Identity kept_in(const std::filesystem::path& file);

    const PublicKey& key() const { return key_; }
    Signature sign(Signer role, const message::Hello& hello, const message::Challenge& challenge) const;

private:
    explicit Identity(const Nonce& seed);

    PublicKey key_;
    std::array<std::uint8_t, 64> secret_;
};

/// By the key that the signer has given in its own message.
bool is_signed_by(Signer role, const Signature& signature, const message::Hello& hello,
                  const message::Challenge& challenge);

Nonce fresh_nonce();

/// 64 hexadecimal digits.
std::string key_text(const PublicKey& key);
std::optional<PublicKey> parse_key(std::string_view text);

}  // namespace tessalune
