/*
 * Builds an archive in memory in two passes. The paths are first merged into a tree of nodes keyed
 * by lower-case name, which is where bad paths and clashes are refused; the tree is then written
 * depth first into one growing buffer. Offsets that aren't known yet are written as zero and
 * patched once their target has a position. The tree borrows the file contents from the caller's
 * entries, so these must stay in place until the bytes are finished.
 */
#include "tools/archive_writer.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/storage_archive.h"

namespace bm::tools {

namespace {

using Bytes = std::basic_string<std::uint8_t>;

// Hash bits (1), a zero (1), bucket table offset (4), record count (4), a zero (4) and entry size
// (2).
constexpr std::size_t kDirectoryHeaderSize = 16;
// Name length (2), name hash (4), folder flag (1), size (4) and offset (4); the name follows. The
// offset field thus starts at byte 11, which the patching in writeDirectory relies on.
constexpr std::size_t kRecordFixedSize = 15;
// 65,535 - 15 = 65,520, so that a record with the longest name still has a size that fits the
// 16-bit entry size.
constexpr std::size_t kMaxNameLength = std::numeric_limits<std::uint16_t>::max() - kRecordFixedSize;

std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return s;
}

struct Node {
    std::string name;
    const Bytes* contents = nullptr;  // null for a folder
    std::map<std::string, std::unique_ptr<Node>> children;  // by lower-case name
};

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Separators are not collapsed: "a//b" gives "a", "", "b", and a leading or trailing separator
    // gives an empty part too, all refused below.
    while (true) {
        const std::size_t end = path.find_first_of("\\/", pos);
        parts.push_back(path.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    for (const auto& part : parts) {
        if (part.empty()) throw std::invalid_argument("empty path component in \"" + path + "\"");
        if (part == "." || part == "..") {
            throw std::invalid_argument("\"" + part + "\" as a path component in \"" + path + "\"");
        }
        if (part.size() > kMaxNameLength) throw std::invalid_argument("name too long in \"" + path + "\"");
    }
    return parts;
}

void Insert(Node& root, const ArchiveEntry& entry) {
    const auto parts = SplitPath(entry.path);
    Node* folder = &root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto& slot = folder->children[LowerAscii(parts[i])];
        const bool last = i + 1 == parts.size();
        if (!slot) {
            slot = std::make_unique<Node>();
            // The first spelling met is the one written: "Data/x" and then "data/y" share one
            // folder named "Data".
            slot->name = parts[i];
            if (last) slot->contents = &entry.bytes;
        } else if (last || slot->contents) {
            throw std::invalid_argument("\"" + entry.path + "\" clashes with another entry");
        }
        folder = slot.get();
    }
}

class Layout {
public:
    Bytes finish(Node& root) {
        out_.assign({'s', 't', 'g', '2', 1, 0, 0, 0, 0, 0, 0, 0});
        // The root's offset goes into the last four of the twelve header bytes, once the whole
        // tree is written.
        patch32(8, writeDirectory(root));
        return std::move(out_);
    }

private:
    // Offsets are 32-bit, so the buffer's size is checked each time one is taken from it.
    std::uint32_t position() const {
        if (out_.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw std::invalid_argument("archive larger than 4 GiB");
        }
        return static_cast<std::uint32_t>(out_.size());
    }
    void put16(std::uint16_t v) { out_.append({std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void put32(std::uint32_t v) {
        out_.append({std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    }
    void patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    static std::uint32_t HashOf(const std::string& name) {
        return core::ArchiveNameHash({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
    }

    // Header, bucket table and records first; the contents of files and sub-folders follow, and
    // each record's offset is patched once its target is written.
    std::uint32_t writeDirectory(Node& folder) {
        const std::size_t count = folder.children.size();
        // The smallest power of two that is not below the count: 4 children give bit_width(3) = 2
        // bits and 4 buckets, 5 give bit_width(4) = 3 bits and 8 buckets. An empty folder still
        // gets one bucket.
        const unsigned hashBits = count <= 1 ? 0 : std::bit_width(count - 1);
        const std::uint32_t bucketCount = 1u << hashBits;
        std::size_t longest = 0;
        for (const auto& [key, child] : folder.children) longest = std::max(longest, child->name.size());
        const auto entrySize = static_cast<std::uint16_t>(kRecordFixedSize + longest);

        std::vector<std::vector<Node*>> buckets(bucketCount);
        for (auto& [key, child] : folder.children) buckets[HashOf(child->name) & (bucketCount - 1)].push_back(child.get());

        const std::uint32_t header = position();
        out_.push_back(static_cast<std::uint8_t>(hashBits));
        out_.push_back(0);
        put32(header + kDirectoryHeaderSize);
        put32(static_cast<std::uint32_t>(count));  // not read by the host: kept for tools
        put32(0);
        put16(entrySize);

        // For a root holding just "a.txt", the header is at 12, the table at 28, the record at 36
        // with an entry size of 20, and the contents start at 56.
        const std::uint32_t firstRecord = header + kDirectoryHeaderSize + bucketCount * 8;
        std::uint32_t index = 0;
        for (const auto& bucket : buckets) {
            // Records are written below in this same bucket order, so a running index is enough to
            // place each bucket's first record.
            put32(bucket.empty() ? 0 : firstRecord + index * entrySize);
            put32(static_cast<std::uint32_t>(bucket.size()));
            index += static_cast<std::uint32_t>(bucket.size());
        }
        std::vector<std::pair<std::size_t, Node*>> pending;
        for (const auto& bucket : buckets) {
            for (Node* child : bucket) {
                // Kept as an offset, not a pointer, because the buffer may move as it grows.
                const std::size_t at = out_.size();
                put16(static_cast<std::uint16_t>(child->name.size()));
                put32(HashOf(child->name));
                out_.push_back(child->contents ? 0 : 1);
                put32(child->contents ? static_cast<std::uint32_t>(child->contents->size()) : 0);
                put32(0);
                out_.append(child->name.begin(), child->name.end());
                // Zeros pad shorter names, as records are found by multiplying with the entry
                // size.
                out_.append(entrySize - kRecordFixedSize - child->name.size(), 0);
                pending.emplace_back(at, child);
            }
        }
        for (auto& [at, child] : pending) {
            if (child->contents) {
                patch32(at + 11, position());
                out_.append(*child->contents);
                // Called for its check alone: it throws if these contents took the buffer past the
                // limit, so a size cut to 32 bits above never reaches a finished archive.
                position();
            } else {
                patch32(at + 11, writeDirectory(*child));
            }
        }
        return header;
    }

    Bytes out_;
};

}  // namespace

Bytes BuildArchive(const std::vector<ArchiveEntry>& files) {
    Node root;
    for (const auto& entry : files) Insert(root, entry);
    return Layout().finish(root);
}

}  // namespace bm::tools
