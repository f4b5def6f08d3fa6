/*
 * Keeps a player's signing key and signs and checks the two proofs of a login with libsodium. The
 * key file holds only a random seed in hex, from which the same key pair is derived at each start.
 * Signer and checker each build the signed text from Hello and Challenge through `transcript`, so
 * both must hold exactly the same messages.
 */
#include "engine/protocol/identity.h"

#include <cstdlib>

#include <sodium.h>
#include <unistd.h>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/text.h"
#include "engine/protocol/packets.h"

namespace tessalune {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_key_file_bytes = 1024;

void start_sodium() {
    if (sodium_init() < 0) {
        throw Error("The system gives no random numbers to make keys from.");
    }
}

// The role is part of the text, so the server's signature does not pass for the client's. The
// whole Hello packet goes in as well: any change to its encoding or to this wording makes
// signatures fail between ends that differ.
std::vector<std::uint8_t> transcript(Signer role, const message::Hello& hello,
                                     const message::Challenge& challenge) {
    const std::string text =
        fmt::format("tessalune login by the {} {} {} {}", role == Signer::client ? "client" : "server",
                    key_text(challenge.key), key_text(challenge.nonce), write_client_packet(hello));
    return {text.begin(), text.end()};
}

/// The file is private from its first moment, and appears whole. If another process is faster, its stays.
void create_private_file(const fs::path& file, std::string_view text) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    std::string draft = file.string() + ".XXXXXX";
    const int descriptor = mkstemp(draft.data());
    // The order matters: the text is on disk before the file gets its real name. `link` does not
    // replace an existing file, as a rename would, and EEXIST counts as success because the caller
    // reads the file again.
    const bool made = descriptor >= 0 && write(descriptor, text.data(), text.size()) == std::ssize(text) &&
                      fsync(descriptor) == 0 && (link(draft.c_str(), file.c_str()) == 0 || errno == EEXIST);
    // Taken before `close` and `unlink`, which may change errno.
    const std::string reason = std::generic_category().message(errno);
    if (descriptor >= 0) {
        close(descriptor);
        unlink(draft.c_str());
    }
    if (!made) {
        throw Error("The key file {} cannot be made: {}.", file.string(), reason);
    }
}

}  // namespace

// The seed is not kept, so each such identity has a new key.
Identity::Identity() : Identity(fresh_nonce()) {}

Identity::Identity(const Nonce& seed) {
    start_sodium();
    crypto_sign_seed_keypair(key_.data(), secret_.data(), seed.data());
}

Identity Identity::kept_in(const fs::path& file) {
    if (!read_file(file, max_key_file_bytes)) {
        // The seed is not used directly but read back below, so that two processes starting
        // together end up with the same one.
        create_private_file(file, key_text(fresh_nonce()) + "\n");
    }
    std::error_code ignored;
    fs::permissions(file, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, ignored);
    const std::optional<Nonce> seed = parse_key(trim(read_file(file, max_key_file_bytes).value_or("")));
    if (!seed) {
        throw Error("The key file {} is damaged. Restore it, or move it away to get a new key.",
                    file.string());
    }
    return Identity(*seed);
}

Signature Identity::sign(Signer role, const message::Hello& hello,
                         const message::Challenge& challenge) const {
    const std::vector<std::uint8_t> said = transcript(role, hello, challenge);
    Signature signature;
    crypto_sign_detached(signature.data(), nullptr, said.data(), said.size(), secret_.data());
    return signature;
}

bool is_signed_by(Signer role, const Signature& signature, const message::Hello& hello,
                  const message::Challenge& challenge) {
    const std::vector<std::uint8_t> said = transcript(role, hello, challenge);
    // Each end's key comes from its own message, the client's from Hello and the server's from
    // Challenge.
    const PublicKey& key = role == Signer::client ? hello.key : challenge.key;
    return crypto_sign_verify_detached(signature.data(), said.data(), said.size(), key.data()) == 0;
}

Nonce fresh_nonce() {
    start_sodium();
    Nonce nonce;
    randombytes_buf(nonce.data(), nonce.size());
    return nonce;
}

std::string key_text(const PublicKey& key) {
    // Two digits for each byte and one for the closing zero.
    std::array<char, 2 * sizeof(key) + 1> digits;
    return sodium_bin2hex(digits.data(), digits.size(), key.data(), key.size());
}

std::optional<PublicKey> parse_key(std::string_view text) {
    PublicKey key;
    // The length is checked first, since shorter hex would also decode but leave the rest of the
    // key unset.
    const bool is_key =
        text.size() == 2 * key.size() &&
        sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, nullptr, nullptr) == 0;
    return is_key ? std::optional(key) : std::nullopt;
}

}  // namespace tessalune
