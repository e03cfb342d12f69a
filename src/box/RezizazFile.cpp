// Reading and writing box files: the version-4 layout and the readers of versions 1 to 3.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <limits>

#include "box/BoxCodec.h"
#include "box/BoxStream.h"
#include "box/clRezizaz.h"
#include "support/FileUtils.h"
#include "support/MessageSink.h"

namespace scalora {

using box::TByteReader;
using box::TByteWriter;
using box::CheckedInt32;
using box::ThrowReadError;

namespace {

constexpr int32_t kMaxKeyNameLength = 65535;
// Stands in for an empty stored key name.
const std::string kNewKeyName = "New Key";

std::string FileNameLine(const std::string& fileName) { return "\r\nFileName : \"" + fileName + "\""; }

void CheckDepth(int depth) {
  // The root has depth 0 and a key at exactly kMaxDepth still passes. The readers recurse once per
  // level, so this also bounds their use of the stack.
  if (depth > TRezizaz::kMaxDepth)
    ThrowReadError("the keys are nested deeper than " + std::to_string(TRezizaz::kMaxDepth) + " levels");
}

// Counts the levels a stored name opens: "a" gives 1, "a\b" gives 2, and "a\b\" also gives 2
// because a trailing backslash starts no new segment. The name must not be empty, since its last
// character is read.
size_t PathDepth(const std::string& name) {
  size_t segments = 0;
  for (char c : name) segments += c == '\\';
  return segments + (name.back() != '\\' ? 1 : 0);
}

}  // namespace

/// The box file readers and writer; a friend of the key tree.
class TBoxIO {
 public:
  static bool Load(TRezizaz& box, TByteReader& in);
  static std::vector<uint8_t> Save(const TRezizaz& box);
  static void ReadNestedKey(TKey& key, TRezizaz& box, TByteReader& in, bool root, int depth, size_t base);

 private:
  static bool ReadVersion1(TRezizaz& box, TByteReader& in);
  static bool ReadVersion2(TRezizaz& box, TByteReader& in);
  static bool ReadVersion3(TRezizaz& box, TByteReader& in);
  static bool ReadVersion4(TRezizaz& box, TByteReader& in);
  static bool AskPassword(TRezizaz& box, const std::string& digest, bool once);
  static bool CipherMissing(const TRezizaz& box);
  static void ReadNestedRoot(TRezizaz& box, const uint8_t* data, size_t size, bool compressed, size_t base);
  static void ParseDataPart(TRezizaz& box, TByteReader& in);
  static void ReadStructureKey(TKey& key, TByteReader& in, int depth);
  static void CheckReferences(TRezizaz& box);
  static void CollectReferences(const TKey& key, const TRezizaz& box, std::vector<bool>& slotUsed,
                                std::vector<int32_t>& refs);
  // Writes the key's value pairs and child count, then for each child its zero-terminated name
  // followed by the child's own block, depth first. ReadStructureKey depends on this same order.
  static void WriteStructureKey(const TKey& key, TByteWriter& out);
};

// ---------------------------------------------------------------- writing

void TBoxIO::WriteStructureKey(const TKey& key, TByteWriter& out) {
  key.values_.SaveToStream(out);
  out.WriteInt32(key.SubKeyCount());
  for (const TKey* child : key.OrderedChildren()) {
    const std::string& name = child->name_;
    if (name.size() > size_t(kMaxKeyNameLength))
      throw EBoxError("Range check error: the key name \"" + name.substr(0, 40) + "...\" is longer than 65535 characters");
    // ReadZeroTerminated would end the name at an inner zero and take the rest of it for the
    // child's value pairs.
    if (name.find('\0') != std::string::npos)
      throw EBoxError("Range check error: the key name \"" + name.substr(0, name.find('\0')) + "\" holds a zero character");
    out.WriteBytes(name.data(), name.size());
    out.WriteByte(0);
    WriteStructureKey(*child, out);
  }
}

// Builds the data part first, because the header in front of it records its size and digest. The
// part holds the names, the size of the structure block, the structure and the value slots, in the
// order ParseDataPart reads them.
std::vector<uint8_t> TBoxIO::Save(const TRezizaz& box) {
  std::vector<uint8_t> raw;
  TByteWriter data(raw);
  box.names_.SaveToStream(data);
  size_t sizeAt = data.Position();
  data.WriteInt32(0);
  WriteStructureKey(box, data);
  // The size leaves out its own four bytes: with the field at offset 100 and the structure ending
  // at 164, 60 is stored.
  data.PatchInt32(sizeAt, CheckedInt32(data.Position() - sizeAt - 4, "The structure block"));
  box.data_.SaveToStream(data);

  std::vector<uint8_t> bytes;
  TByteWriter out(bytes);
  out.WriteInt32(4);
  out.WriteInt32(0);  // DataStart, patched below
  out.WriteByte(0);   // no cipher is available, so data parts are always written plain
  out.WriteByte(box.Compressed() ? 1 : 0);
  out.WriteByte(box.reserved_);
  out.WriteInt32(box.KeyCount(true));
  out.WriteInt32(box.ValueCount(true));
  int32_t rawSize = CheckedInt32(raw.size(), "The data part");
  out.WriteInt32(rawSize);
  size_t storedAt = out.Position();
  // StoredSize starts out equal to RawSize, which is right for a plain part; a compressed part
  // patches it once the packed size is known.
  out.WriteInt32(rawSize);
  // Taken over the bytes before compression, so ReadVersion4 has to inflate the part before it can
  // compare digests.
  out.WriteString(DigestString(raw.data(), raw.size()));
  out.WriteString(DigestString(box.password_.data(), box.password_.size()));
  out.WriteString(box.cipherName_);
  // DataStart sits at offset 4, right after the version. With an empty cipher name it becomes 87:
  // 27 bytes of fixed fields, two digests of 28 bytes with their lengths, and a 4-byte length for
  // the name.
  out.PatchInt32(4, CheckedInt32(out.Position(), "The header"));
  if (box.Compressed()) {
    std::vector<uint8_t> packed = Deflate(raw.data(), raw.size(), box.compressionLevel_);
    out.PatchInt32(storedAt, CheckedInt32(packed.size(), "The data part"));
    out.WriteBytes(packed.data(), packed.size());
  } else {
    out.WriteBytes(raw.data(), raw.size());
  }
  return bytes;
}

// ---------------------------------------------------------------- reading

bool TBoxIO::Load(TRezizaz& box, TByteReader& in) {
  // Leaves the reader just behind the version number, where each version's reader expects it. A
  // false result means the box was refused without an exception; malformed data raises instead.
  int32_t version = in.ReadInt32();
  switch (version) {
    case 1: return ReadVersion1(box, in);
    case 2: return ReadVersion2(box, in);
    case 3: return ReadVersion3(box, in);
    case 4: return ReadVersion4(box, in);
    default:
      ShowMessage(TMessageKind::mkInformation,
                  "Rezizaz File Version " + std::to_string(version) +
                      " is not supported by this tool, maybe you should look for an update." +
                      FileNameLine(box.fileName_));
      return false;
  }
}

// Gives false in every case, so that a reader can return its result directly after the message is
// shown.
bool TBoxIO::CipherMissing(const TRezizaz& box) {
  ShowMessage(TMessageKind::mkError, "Rezizaz : the box is enciphered with \"" + box.cipherName_ +
                                         "\", a cipher that is not available, so it can not be read." +
                                         FileNameLine(box.fileName_));
  return false;
}

// Version 4 asks once and needs a password; version 3 asks until the digests agree or the user gives up.
bool TBoxIO::AskPassword(TRezizaz& box, const std::string& digest, bool once) {
  auto matches = [&] {
    // When asking once, an empty password fails even if the stored digest is that of an empty
    // string. Version 3 accepts it in that case.
    return (!once || !box.password_.empty()) && DigestString(box.password_.data(), box.password_.size()) == digest;
  };
  if (once) {
    // A password already set on the box is tried first, and the handler runs just when that one
    // fails.
    if (!matches() && box.OnPassword) {
      box.password_.clear();
      box.OnPassword(box, box.password_);
    }
    return matches();
  }
  // Ends with false as soon as the handler gives up, or at once when no handler is set.
  while (!matches()) {
    box.password_.clear();
    if (!box.OnPassword || !box.OnPassword(box, box.password_)) return false;
  }
  return true;
}

// Reads one key of the older layout, in which each value carries its name and bytes inline: value
// count, values, child count, then each child's name and block. The root also has the box name in
// front. Base is the offset of the reader's first byte in the file, so that progress is counted
// from the start of the file.
void TBoxIO::ReadNestedKey(TKey& key, TRezizaz& box, TByteReader& in, bool root, int depth, size_t base) {
  CheckDepth(depth);
  if (box.OnProgress) box.OnProgress(static_cast<int32_t>(base + in.Position()), box.streamSize_);
  if (root) box.boxName_ = in.ReadString();
  // A value takes at least 12 bytes, for its name length, its size and its kind, so a count that
  // could not fit is refused before the loop starts.
  int32_t count = in.ReadCount(12, "value count");
  std::vector<TIDSortedList::TPair> pairs;
  for (int32_t i = 0; i < count; ++i) {
    std::string name = in.ReadString();
    int32_t size = in.ReadInt32();
    auto kind = static_cast<uint8_t>(in.ReadInt32() & 0xFF);
    // The largest int32 is refused as well, because the slot needs size + 1 bytes and that sum
    // would overflow.
    if (size < 0 || size_t(size) > in.Remaining() || size == std::numeric_limits<int32_t>::max())
      ThrowReadError("the value \"" + name + "\" claims " + std::to_string(size) + " bytes");
    const uint8_t* data = in.ReadBytes(size_t(size));
    // The slot holds the kind in byte 0 and the data from byte 1 on, so a value of 5 bytes takes a
    // slot of 6.
    int32_t slot = box.data_.AllocSlot(size + 1);
    box.data_.WriteSlot(slot, 0, 1, &kind);
    box.data_.WriteSlot(slot, 1, size, data);
    pairs.push_back({slot, box.names_.AddRef(name)});
  }
  key.values_.Assign(std::move(pairs));
  // Again 12 bytes at least for each child: its name length, its value count and its key count.
  int32_t children = in.ReadCount(12, "key count");
  for (int32_t i = 0; i < children; ++i) {
    std::string name = in.ReadString();
    // The writers of these versions kept child names unique (without regard to case).
    if (key.children_.count(name))
      ThrowReadError("the key \"" + key.KeyName() + "\" holds two children named \"" + name + "\"");
    ReadNestedKey(*key.AddChild(name), box, in, false, depth + 1, base);
  }
}

void TBoxIO::ReadNestedRoot(TRezizaz& box, const uint8_t* data, size_t size, bool compressed, size_t base) {
  if (compressed) {
    // No expected size is at hand here, so the limit is the most that this many compressed bytes
    // could give.
    std::vector<uint8_t> plain = Inflate(data, size, MaxInflatedSize(size));
    TByteReader in(plain.data(), plain.size());
    // Base is 0 because positions now count inflated bytes, not bytes of the file.
    ReadNestedKey(box, box, in, true, 0, 0);
  } else {
    TByteReader in(data, size);
    ReadNestedKey(box, box, in, true, 0, base);
  }
}

bool TBoxIO::ReadVersion1(TRezizaz& box, TByteReader& in) {
  in.Skip(2);
  // The tree starts at offset 6, after the version and the two skipped bytes.
  ReadNestedRoot(box, in.Data() + in.Position(), in.Remaining(), false, in.Position());
  return true;
}

bool TBoxIO::ReadVersion2(TRezizaz& box, TByteReader& in) {
  in.ReadByte();  // Encrypted: never applied to version 2
  bool compressed = in.ReadByte() != 0;
  in.ReadInt32();
  box.SetCompressed(compressed);
  // The tree starts at offset 10, after the version, the two flag bytes and an int32 that is not
  // used.
  ReadNestedRoot(box, in.Data() + in.Position(), in.Remaining(), compressed, in.Position());
  return true;
}

// Finds the data part through two offsets in the header. The password digest, a second digest and
// the cipher name lie behind DataEnd, so the offsets must be checked before the trailer can be
// read.
bool TBoxIO::ReadVersion3(TRezizaz& box, TByteReader& in) {
  bool encrypted = in.ReadByte() != 0;
  bool compressed = in.ReadByte() != 0;
  box.flags_ = uint8_t((encrypted ? TRezizaz::bfEncrypted : 0) | (compressed ? TRezizaz::bfCompressed : 0));
  int32_t dataStart = in.ReadInt32();
  int32_t dataEnd = in.ReadInt32();
  if (dataStart == 0 || dataEnd == 0)
    throw EBoxError("Rezizaz File read ERROR : DataStart(" + std::to_string(dataStart) + ") or DataEnd(" +
                    std::to_string(dataEnd) + ") Offset ERROR");
  // A DataStart of at least 0 and a DataEnd not below it make the later casts and the subtraction
  // valid; they also let the data part be empty.
  if (dataStart < 0 || dataEnd < dataStart || size_t(dataEnd) > in.Size())
    ThrowReadError("DataStart(" + std::to_string(dataStart) + ") and DataEnd(" + std::to_string(dataEnd) +
                   ") do not lie inside the " + std::to_string(in.Size()) + " bytes of the box");
  TByteReader trailer(in.Data() + dataEnd, in.Size() - size_t(dataEnd));
  std::string passwordDigest = trailer.ReadString();
  trailer.ReadString();  // a second digest that is not checked
  box.cipherName_ = trailer.ReadString();
  // An enciphered box ends in false either way. The password is asked for first, and the missing
  // cipher is reported just when the password matches.
  if (encrypted) return AskPassword(box, passwordDigest, false) && CipherMissing(box);
  ReadNestedRoot(box, in.Data() + dataStart, size_t(dataEnd - dataStart), compressed, size_t(dataStart));
  return true;
}

bool TBoxIO::ReadVersion4(TRezizaz& box, TByteReader& in) {
  in.ReadInt32();  // DataStart: the data part follows the header
  bool encrypted = in.ReadByte() != 0;
  bool compressed = in.ReadByte() != 0;
  box.flags_ = uint8_t((encrypted ? TRezizaz::bfEncrypted : 0) | (compressed ? TRezizaz::bfCompressed : 0));
  box.reserved_ = in.ReadByte();
  in.ReadInt32();  // KeyCount
  in.ReadInt32();  // ValueCount
  int32_t rawSize = in.ReadInt32();
  int32_t storedSize = in.ReadInt32();
  std::string dataDigest = in.ReadString();
  std::string passwordDigest = in.ReadString();
  box.cipherName_ = in.ReadString();
  // The sign tests come before the casts, which would turn a negative size into a huge one. Bytes
  // behind the stored part are not read.
  if (rawSize < 0 || storedSize < 0 || size_t(storedSize) > in.Remaining())
    ThrowReadError("the data part (RawSize " + std::to_string(rawSize) + ", StoredSize " + std::to_string(storedSize) +
                   ") does not fit the " + std::to_string(in.Remaining()) + " bytes after the header");
  const uint8_t* stored = in.ReadBytes(size_t(storedSize));
  if (encrypted) {
    // Even a matching password does not lead to a loaded box, as CipherMissing then reports the
    // cipher and gives false.
    if (!AskPassword(box, passwordDigest, true)) {
      ShowMessage(TMessageKind::mkError, "Password Incorrect");
      return false;
    }
    return CipherMissing(box);
  }
  // Declared outside the branch because raw merely points into it and is still read by
  // ParseDataPart.
  std::vector<uint8_t> inflated;
  TByteReader raw(stored, size_t(storedSize));
  if (compressed) {
    // Refuses an impossible RawSize before any inflating: 10 stored bytes can claim 11344 bytes at
    // most.
    if (size_t(rawSize) > MaxInflatedSize(size_t(storedSize)))
      ThrowReadError("RawSize " + std::to_string(rawSize) + " is far too large for the " +
                     std::to_string(storedSize) + " compressed bytes");
    // The extra byte leaves room for zlib to report the end of the stream. With a RawSize of 100
    // the limit is 101, so a stream that gives 101 bytes is caught either here or by the size
    // check below.
    inflated = Inflate(stored, size_t(storedSize), size_t(rawSize) + 1);
    if (inflated.size() != size_t(rawSize))
      ThrowReadError("the compressed data part does not inflate to its RawSize " + std::to_string(rawSize));
    raw = TByteReader(inflated.data(), inflated.size());
  }
  // Compared before anything is parsed, so a damaged part adds no keys to the box. This case shows
  // a message and gives false, unlike the malformed sizes above, which raise.
  if (DigestString(raw.Data(), raw.Size()) != dataDigest) {
    ShowMessage(TMessageKind::mkError,
                "Rezizaz Load FromStream CheckSum Error.\r\nThe DataPart of the file is corrupted\r\n\r\nFilename : \"" +
                    box.fileName_ + "\"");
    return false;
  }
  ParseDataPart(box, raw);
  return true;
}

void TBoxIO::ParseDataPart(TRezizaz& box, TByteReader& in) {
  box.names_.LoadFromStream(in);
  int32_t structureSize = in.ReadCount(1, "StructureSize");
  // A reader of its own keeps the keys from reading on into the value block, and moves the outer
  // reader to the end of the structure whether or not the keys use all of it.
  TByteReader structure = in.Sub(size_t(structureSize));
  ReadStructureKey(box, structure, 0);
  box.data_.LoadFromStream(in);
  // Has to come last, because the structure names slots that are loaded after it.
  CheckReferences(box);
}

void TBoxIO::ReadStructureKey(TKey& key, TByteReader& in, int depth) {
  key.values_.LoadFromStream(in);
  // A child is taken to need at least 9 bytes, so 40 bytes left allow 4 children.
  int32_t children = in.ReadCount(9, "key count");
  for (int32_t i = 0; i < children; ++i) {
    std::string name = in.ReadZeroTerminated();
    // Must precede PathDepth, which reads the last character of the name.
    if (name.empty()) name = kNewKeyName;
    // A stored name with backslashes opens a path: count its levels before creating them.
    int childDepth = depth + static_cast<int>(std::min<size_t>(PathDepth(name), TRezizaz::kMaxDepth + 1));
    // Below a key at depth 3, the name "a\b" gives depth 5. The path's depth is capped one above
    // the limit, which keeps the cast to int in range and still fails here, before OpenKey creates
    // any key.
    CheckDepth(childDepth);
    ReadStructureKey(*key.OpenKey(name, true), in, childDepth);
  }
}

void TBoxIO::CollectReferences(const TKey& key, const TRezizaz& box, std::vector<bool>& slotUsed,
                               std::vector<int32_t>& refs) {
  for (const auto& [slot, id] : key.values_.Pairs()) {
    // The range is tested before the slot is looked at. A slot needs at least one byte, since its
    // first byte holds the value's kind.
    if (slot < 0 || slot >= box.data_.SlotCount() || box.data_.IsFreeSlot(slot) || box.data_.SlotSize(slot) < 1)
      ThrowReadError("a value of the key \"" + key.KeyName() + "\" refers to the missing slot " + std::to_string(slot));
    // Two values sharing a slot would overwrite each other's data, so a second use is an error.
    if (slotUsed[size_t(slot)])
      ThrowReadError("the slot " + std::to_string(slot) + " of the value block is used by two values");
    if (box.names_.RefCount(id) == 0)
      ThrowReadError("a value of the key \"" + key.KeyName() + "\" refers to the missing name " + std::to_string(id));
    slotUsed[size_t(slot)] = true;
    // Counts how many values really use each name, for CheckReferences to compare with the stored
    // counts.
    ++refs[size_t(id)];
  }
  for (const TKey* child : key.OrderedChildren()) CollectReferences(*child, box, slotUsed, refs);
}

// Every pair must name a live slot and a live name; reference counts are
// raised to the real use so that removing a value never frees a name still in use.
void TBoxIO::CheckReferences(TRezizaz& box) {
  std::vector<bool> slotUsed(size_t(box.data_.SlotCount()), false);
  std::vector<int32_t> refs(size_t(box.names_.EntryCount()), 0);
  CollectReferences(box, box, slotUsed, refs);
  // A name stored with a count of 1 but used by three values ends up with 3.
  for (size_t id = 0; id < refs.size(); ++id) box.names_.EnsureRefCount(static_cast<int32_t>(id), refs[id]);
}

// ---------------------------------------------------------------- TKey / TRezizaz entry points

bool TKey::LoadFromStream(std::istream& stream) {
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  TByteReader in(bytes.data(), bytes.size());
  // The qualified call picks TKey's own Clear even when this key is the box, whose Clear would
  // also empty the names and value data.
  TKey::Clear();
  // The stream holds one key of the older nested layout, without a version number or a box name in
  // front.
  TBoxIO::ReadNestedKey(*this, *Box(), in, false, 0, 0);
  return true;
}

TRezizaz::TRezizaz(int memorySize) : TKey(nullptr), data_(memorySize), memorySize_(memorySize) {}

TRezizaz::~TRezizaz() = default;

void TRezizaz::SetCompressed(bool on) {
  flags_ = uint8_t(on ? flags_ | bfCompressed : flags_ & ~bfCompressed);
}

// Level 0 switches compression off, any other level switches it on, and levels above 3 become 3.
void TRezizaz::SetCompressionLevel(uint8_t level) {
  compressionLevel_ = std::min<uint8_t>(level, 3);
  SetCompressed(compressionLevel_ != 0);
}

std::string TRezizaz::KeyName() const { return boxName_.empty() ? fileName_ : boxName_; }

void TRezizaz::Clear() {
  names_.Clear();
  data_.Clear();
  DropTree();
}

bool TRezizaz::LoadFromMemory(const uint8_t* data, size_t size) {
  Clear();
  // ReadVersion1 sets no flags, so without this a box loaded earlier would leave its compressed
  // flag behind.
  flags_ = 0;
  try {
    // Serves as the total for progress calls and refuses a box whose offsets would not fit an
    // int32.
    streamSize_ = CheckedInt32(size, "The box");
    TByteReader in(data, size);
    return TBoxIO::Load(*this, in);
  } catch (const EBoxError& e) {
    // Drops whatever was read before the error, so the caller is not left with half a tree. The
    // error is then raised again with the file name added, if there is one.
    Clear();
    throw EBoxError(fileName_.empty() ? e.what() : e.what() + FileNameLine(fileName_));
  }
}

bool TRezizaz::LoadFromStream(std::istream& stream) {
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return LoadFromMemory(bytes.data(), bytes.size());
}

bool TRezizaz::LoadFromFile(const std::string& fileName) {
  // Comes before the existence test, so a missing file gives false and an empty box.
  Clear();
  if (!FileExists(fileName)) return false;
  // Set before reading, because the messages and errors raised while loading quote it.
  fileName_ = fileName;
  // A pipe would block the open, and a huge file would be read whole before its size is refused.
  struct stat st {};
  if (stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw EBoxError("Rezizaz : \"" + fileName + "\" is not a regular file");
  // If stat failed, the size is still 0 from the initialiser and passes, leaving it to the open
  // below to report the problem.
  CheckedInt32(size_t(st.st_size), "The box");
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EBoxError("Rezizaz : can not read \"" + fileName + "\"");
  return LoadFromStream(in);
}

std::vector<uint8_t> TRezizaz::SaveToMemory() const { return TBoxIO::Save(*this); }

void TRezizaz::SaveToStream(std::ostream& stream) const {
  std::vector<uint8_t> bytes = SaveToMemory();
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw EBoxError("Rezizaz : writing the box to its stream failed");
}

void TRezizaz::SaveToFile(const std::string& fileName) {
  // Built before the disk is touched, so a box that can not be saved, say for a key name that is
  // too long, creates no folder and leaves the old file as it was.
  std::vector<uint8_t> bytes = SaveToMemory();
  std::string folder = ExtractFilePath(fileName);
  if (!folder.empty()) ForceFolders(folder);
  WriteFileReplacing(fileName, bytes);
  // Changed after the write has succeeded, so a failed save keeps the former name.
  fileName_ = fileName;
}

}  // namespace scalora
