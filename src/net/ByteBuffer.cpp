/*
 * Builds and parses binary messages over one in-memory stream. The constructor decides the
 * direction: a buffer holds either a writer or a reader, and the write and read methods fetch
 * theirs through Writer or Reader, which throw ByteBufferError for the wrong direction or a closed
 * buffer. Fixed-width numbers travel big-endian, floats as their bit patterns. Text passes through
 * SanitizeUtf8 in both WriteString and ReadString, while the raw byte methods leave content as it
 * is.
 */
#include "net/ByteBuffer.h"

#include <bit>
#include <cstring>

namespace Corvane {

// Appends at the end whatever the position was, then moves the position there.
void BinaryWriter::Write(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    stream_->bytes.insert(stream_->bytes.end(), bytes.begin(), bytes.end());
    stream_->position = stream_->bytes.size();
}

std::span<const uint8_t> BinaryReader::Take(size_t count, const char* operation) {
    // Peek throws before the position moves, so a failed read consumes nothing. The span points
    // into the stream's own storage, so callers copy from it before the stream changes or closes.
    const std::span<const uint8_t> out = Peek(count, operation);
    stream_->position += count;
    return out;
}

std::span<const uint8_t> BinaryReader::Peek(size_t count, const char* operation) const {
    // Comparing with the bytes left avoids adding count to the position, a sum that a huge count
    // could overflow.
    if (count > Remaining()) {
        throw ByteBufferError(std::string("ByteBuffer.") + operation + ": read past the end (" +
                              std::to_string(count) + " bytes wanted, " + std::to_string(Remaining()) + " left)");
    }
    return std::span<const uint8_t>(stream_->bytes.data() + stream_->position, count);
}

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `i`, or 0 with `bad` set to the length of the
// maximal ill-formed subpart (at least 1) to replace.
size_t SequenceAt(std::string_view s, size_t i, size_t& bad) {
    const auto b0 = uint8_t(s[i]);
    if (b0 < 0x80) return 1;
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        // The narrowed second byte rejects overlong forms after E0 and F0, surrogates after ED,
        // and values above U+10FFFF after F4.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) {
            // The text ends inside a sequence; the k bytes present so far are replaced as one
            // unit.
            bad = k;
            return 0;
        }
        const auto b = uint8_t(s[i + k]);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) {
            // The offending byte is not counted, so it is examined again as a possible start: E2
            // 82 41 replaces the first two bytes once and keeps the 41.
            bad = k;
            return 0;
        }
    }
    return need + 1;
}

}  // namespace

// Copies well-formed stretches whole and puts one replacement in for each ill-formed part. For the
// bytes 61 FF 62 the loop appends 61 and a replacement, sets done to 2, and the tail adds 62.
std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    size_t done = 0;  // bytes of the input already in `out`
    for (size_t i = 0; i < bytes.size();) {
        if (uint8_t(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t bad = 0;
        const size_t n = SequenceAt(bytes, i, bad);
        if (n != 0) {
            i += n;
            continue;
        }
        // True only before the first replacement, so the reservation happens at most once.
        if (out.empty()) out.reserve(bytes.size() + 8);
        out.append(bytes.substr(done, i - done)).append(kReplacement);
        i += bad;
        done = i;
    }
    // Each replacement moves done past at least one byte, so 0 means the input was well-formed
    // throughout.
    if (done == 0) return std::string(bytes);
    out.append(bytes.substr(done));
    return out;
}

// The stream lives on the heap, so the writer's pointer to it does not depend on where the buffer
// object itself lies.
ByteBuffer::ByteBuffer() : stream(std::make_unique<MemoryStream>()) { writer.emplace(*stream); }

ByteBuffer::ByteBuffer(std::vector<uint8_t> data) : stream(std::make_unique<MemoryStream>()) {
    stream->bytes = std::move(data);
    reader.emplace(*stream);
}

ByteBuffer::ByteBuffer(std::span<const uint8_t> data)
    : ByteBuffer(std::vector<uint8_t>(data.begin(), data.end())) {}

// A null pointer leaves an empty write buffer. Otherwise the data is copied and the writer made by
// the delegated constructor is dropped, so that the buffer ends up with a reader only.
ByteBuffer::ByteBuffer(const std::vector<uint8_t>* data) : ByteBuffer() {
    if (data == nullptr) return;
    writer.reset();
    stream->bytes = *data;
    reader.emplace(*stream);
}

// A two-byte read buffer, high byte first: 0x0102 becomes 01 02, which ReadShort turns back into
// the code.
std::shared_ptr<ByteBuffer> ByteBuffer::OfCode(uint16_t code) {
    return std::make_shared<ByteBuffer>(std::vector<uint8_t>{uint8_t(code >> 8), uint8_t(code)});
}

BinaryWriter& ByteBuffer::Writer(const char* operation) {
    // Checked first, because Close also removes the writer and a closed buffer would otherwise be
    // reported as a read buffer.
    if (!stream) throw ByteBufferError(std::string("ByteBuffer.") + operation + ": the buffer is closed");
    if (!writer)
        throw ByteBufferError(std::string("ByteBuffer.") + operation + ": a read buffer cannot be written");
    return *writer;
}

BinaryReader& ByteBuffer::Reader(const char* operation) {
    if (!stream) throw ByteBufferError(std::string("ByteBuffer.") + operation + ": the buffer is closed");
    if (!reader)
        throw ByteBufferError(std::string("ByteBuffer.") + operation + ": a write buffer cannot be read");
    return *reader;
}

// Appends one frame: length, id, body. Both checks run before the first byte is written, so a
// rejected message leaves the buffer as it was, and mainId changes only after a complete write.
void ByteBuffer::WriteMessage(int64_t id, std::string_view body) {
    BinaryWriter& w = Writer("WriteMessage");
    if (id < 0 || id > kMaxMessageId)
        throw ByteBufferError("ByteBuffer.WriteMessage: message id " + std::to_string(id) + " is outside 0..65535");
    if (body.size() > size_t(INT32_MAX) - 8)
        throw ByteBufferError("ByteBuffer.WriteMessage: a body of " + std::to_string(body.size()) +
                              " bytes does not fit a frame");
    // The length counts itself and the id, four bytes each: a body of 5 bytes is announced as 13.
    w.WriteBigEndian(uint32_t(body.size() + 8));
    w.WriteBigEndian(uint32_t(id));
    w.Write(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    mainId = int32_t(id);
}

void ByteBuffer::WriteByte(uint8_t v) { Writer("WriteByte").WriteBigEndian(v); }
void ByteBuffer::WriteShort(uint16_t v) { Writer("WriteShort").WriteBigEndian(v); }
void ByteBuffer::WriteInt(int32_t v) { Writer("WriteInt").WriteBigEndian(uint32_t(v)); }
void ByteBuffer::WriteLong(int64_t v) { Writer("WriteLong").WriteBigEndian(uint64_t(v)); }
void ByteBuffer::WriteFloat(float v) { Writer("WriteFloat").WriteBigEndian(std::bit_cast<uint32_t>(v)); }
void ByteBuffer::WriteDouble(double v) { Writer("WriteDouble").WriteBigEndian(std::bit_cast<uint64_t>(v)); }

void ByteBuffer::WriteString(std::string_view v) {
    BinaryWriter& w = Writer("WriteString");
    const std::string text = SanitizeUtf8(v);
    // Measured after sanitizing, since a replacement can turn one bad byte into three, and before
    // anything is written.
    if (text.size() > kMaxString)
        throw ByteBufferError("ByteBuffer.WriteString: a text of " + std::to_string(text.size()) +
                              " bytes is over 65535");
    const uint8_t prefix[2] = {uint8_t(text.size()), uint8_t(text.size() >> 8)};  // little-endian
    w.Write(prefix);
    w.Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> v) { Writer("WriteBytes").Write(v); }

void ByteBuffer::WriteBuffer(std::string_view v) {
    Writer("WriteBuffer").Write(std::span(reinterpret_cast<const uint8_t*>(v.data()), v.size()));
}

uint8_t ByteBuffer::ReadByte() { return Reader("ReadByte").ReadBigEndian<uint8_t>("ReadByte"); }
uint16_t ByteBuffer::ReadShort() { return Reader("ReadShort").ReadBigEndian<uint16_t>("ReadShort"); }
int32_t ByteBuffer::ReadInt() { return int32_t(Reader("ReadInt").ReadBigEndian<uint32_t>("ReadInt")); }
int64_t ByteBuffer::ReadLong() { return int64_t(Reader("ReadLong").ReadBigEndian<uint64_t>("ReadLong")); }
float ByteBuffer::ReadFloat() { return std::bit_cast<float>(Reader("ReadFloat").ReadBigEndian<uint32_t>("ReadFloat")); }
double ByteBuffer::ReadDouble() {
    return std::bit_cast<double>(Reader("ReadDouble").ReadBigEndian<uint64_t>("ReadDouble"));
}

std::string ByteBuffer::ReadString() {
    BinaryReader& r = Reader("ReadString");
    // The prefix and the text are taken together: a text cut short consumes nothing.
    const std::span<const uint8_t> prefix = r.Peek(2, "ReadString");
    const size_t length = size_t(prefix[0]) << 8 | prefix[1];
    // The span covers prefix and text; the first two bytes are cut off after the position has
    // passed both.
    const std::span<const uint8_t> bytes = r.Take(2 + length, "ReadString").subspan(2);
    return SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Takes everything from the position to the end; with nothing left the result is empty, not an
// error.
std::vector<uint8_t> ByteBuffer::ReadBytes() {
    BinaryReader& r = Reader("ReadBytes");
    const std::span<const uint8_t> rest = r.Take(r.Remaining(), "ReadBytes");
    return {rest.begin(), rest.end()};
}

// Like ReadBytes but into a string, whose bytes need not be valid UTF-8.
std::string ByteBuffer::ReadBuffer() {
    BinaryReader& r = Reader("ReadBuffer");
    const std::span<const uint8_t> rest = r.Take(r.Remaining(), "ReadBuffer");
    return {reinterpret_cast<const char*>(rest.data()), rest.size()};
}

// Copies the whole content from the start, in either direction and regardless of how much has been
// read.
std::vector<uint8_t> ByteBuffer::ToBytes() {
    if (!stream) throw ByteBufferError("ByteBuffer.ToBytes: the buffer is closed");
    return stream->bytes;
}

// Written bytes are already in the stream, so only the closed check remains.
void ByteBuffer::Flush() {
    if (!stream) throw ByteBufferError("ByteBuffer.Flush: the buffer is closed");
}

// The writer and reader point into the stream, so they go first. Closing twice does nothing more.
void ByteBuffer::Close() {
    writer.reset();
    reader.reset();
    stream.reset();
}

}  // namespace Corvane
