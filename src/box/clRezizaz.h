#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "box/clDataImage_Stream.h"
#include "box/clFastList.h"
#include "box/clStringReferer.h"

namespace scalora {

/// Value kinds; the ordinal is byte 0 of a value's slot.
enum TValueKindInfo : uint8_t {
  vkNONE,
  vkInteger,
  vkDWORD,
  vkByte,
  vkString,
  vkBits,
  vkVector2,
  vkVector3,
  vkVector4,
  vkD3DMatrix,
  vkIntegerArray,
  vkSingleArray,
  vkSingle,
  vkDouble,
  vkDateTime,
  vkBool,
  vkStringArray,
  vkD3DColor,
  vkPoint,
  vkRect,
  vkStringList,
  vkWideString,
  vkInt64
};

/// The enumerator name of Kind ("vkRect"); empty above vkInt64.
std::string ValueKindName(uint8_t kind);

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

class TRezizaz;

/// A node of the key tree: named children (ordered without regard to case)
/// and named, typed values kept in the box's shared stores.
class TKey {
 public:
  /// An empty key below Parent; the caller adds it to Parent's children.
  explicit TKey(TKey* parent);
  virtual ~TKey();
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;

  // Navigation. Paths separate key names with '\'.
  /// The key at Path, created when missing and CanCreate; nullptr otherwise or for an empty path.
  TKey* OpenKey(const std::string& path, bool canCreate);
  bool KeyExists(const std::string& path);
  int32_t SubKeyCount() const { return static_cast<int32_t>(children_.size()); }
  /// The child at Index in name order; nullptr when Index is not below the count.
  TKey* SubKeys(int32_t index) const;
  std::string SubKeyNames(int32_t index) const;
  /// A child's name; for the root, the box name (or the file name when that is empty).
  virtual std::string KeyName() const;
  /// Moves a child to NewName among its siblings; for the root, sets the box name.
  void RenameKey(const std::string& newName);
  /// The tree's root box; raises when the top key is not a box.
  TRezizaz* Box();
  const TRezizaz* Box() const;
  TKey* Parent() const { return parent_; }

  // Values. Names are flat and compared without regard to case.
  bool ValueExists(const std::string& name) const;
  int32_t ValueCount(bool recursive) const;
  /// Children, and with Recursive every key below them.
  int32_t KeyCount(bool recursive) const;
  /// The name of the value at position Index (positions follow name identifiers).
  std::string ValueNames(int32_t index) const;
  std::string ValueAsText(int32_t index) const;
  /// The data size of Name in bytes, 0 when missing.
  int32_t ValueSize(const std::string& name) const;
  /// Copies at most Size bytes of Name's data to Buffer and zero-fills the rest;
  /// false (all zeros) when missing; raises when the stored kind differs.
  bool ReadValue(const std::string& name, void* buffer, TValueKindInfo kind, int32_t size) const;
  bool WriteValue(const std::string& name, const void* buffer, TValueKindInfo kind, int32_t size);

  bool ReadBool(const std::string& name) const;
  uint8_t ReadByte(const std::string& name) const;
  int32_t ReadInteger(const std::string& name) const;
  uint32_t ReadDWord(const std::string& name) const;
  TPoint ReadPoint(const std::string& name) const;
  std::u16string ReadWideString(const std::string& name) const;
  bool WriteBool(const std::string& name, bool value);
  bool WriteByte(const std::string& name, uint8_t value);
  bool WriteInteger(const std::string& name, int32_t value);
  bool WriteDWord(const std::string& name, uint32_t value);
  bool WritePoint(const std::string& name, const TPoint& value);
  bool WriteWideString(const std::string& name, const std::u16string& value);

  /// Copies one value of Source (at position Index, or found by Name when Index is -1)
  /// into this key under Name, replacing a value of that name.
  void CopyValue(const TKey* source, const std::string& name, int32_t index);
  /// Deep copy of Source (name, values, children) into this key; Source may live in another box.
  /// The name is kept when a sibling already has Source's name.
  void CopyFrom(const TKey* source);

  /// Removes every child and value of this key.
  virtual void Clear();
  /// Writes the subtree as INI text (CR LF lines) to FileName.
  void SaveToIniFile(const std::string& fileName) const;
  /// Appends "[Prefix+KeyName]", the values and then the children's sections to Out.
  void WriteIniSection(const std::string& prefix, std::string& out) const;
  /// False when the file does not exist; otherwise LoadFromStream of it.
  virtual bool LoadFromFile(const std::string& fileName);
  /// Reads one key in the nested layout of the old box versions into this key.
  virtual bool LoadFromStream(std::istream& stream);

 protected:
  friend class TBoxIO;

  struct TValueRef {
    int32_t Slot;
    int32_t ID;
  };
  /// The slot of Name in this key, or -1.
  int32_t FindSlot(const std::string& name) const;
  /// The value entries of this key, ascending by name identifier.
  const TIDSortedList& Values() const { return values_; }
  TKey* AddChild(const std::string& name);
  /// Destroys the children and drops the value entries without releasing them.
  void DropTree();

 private:
  TValueRef CheckedValue(int32_t index) const;
  bool PutValue(const std::string& name, uint8_t kind, const void* data, int32_t size);
  /// Stored kind and data of Slot.
  std::vector<uint8_t> SlotBytes(int32_t slot) const;
  const std::vector<TKey*>& OrderedChildren() const;
  bool IsInside(const TKey* key) const;
  bool NameTakenBySibling(const std::string& name) const;

  TIDSortedList values_;
  std::map<std::string, std::unique_ptr<TKey>, TNoCaseLess> children_;
  mutable std::vector<TKey*> order_;  // children_ by position, rebuilt after changes
  mutable bool orderValid_ = true;
  TKey* parent_;
  std::string name_;
};

/// The root of a key tree: owns the shared name table and value block, and
/// reads and writes the whole tree as a box file.
class TRezizaz : public TKey {
 public:
  using TProgressEvent = std::function<void(int32_t position, int32_t size)>;
  /// Asked for a password when the stored check fails; true when one was entered.
  using TPasswordEvent = std::function<bool(TRezizaz& box, std::string& password)>;

  static constexpr uint8_t bfCompressed = 2;
  static constexpr uint8_t bfEncrypted = 8;
  /// Nested keys deeper than this are refused when a file is read.
  static constexpr int kMaxDepth = 512;

  explicit TRezizaz(int memorySize = 16384);
  ~TRezizaz() override;

  /// Clears the box; false when the file does not exist, else LoadFromStream of its bytes.
  bool LoadFromFile(const std::string& fileName) override;
  /// Reads a box of version 1 to 4 from the stream's position to its end.
  bool LoadFromStream(std::istream& stream) override;
  /// Reads a box of version 1 to 4 from memory. Whole-file failures (version,
  /// checksum, password, cipher) show a message and give false; malformed data raises.
  bool LoadFromMemory(const uint8_t* data, size_t size);
  /// Writes a version-4 box; the old file stays intact when anything fails.
  void SaveToFile(const std::string& fileName);
  void SaveToStream(std::ostream& stream) const;
  std::vector<uint8_t> SaveToMemory() const;
  void Clear() override;
  std::string KeyName() const override;

  const std::string& BoxName() const { return boxName_; }
  void SetBoxName(const std::string& name) { boxName_ = name; }
  bool Compressed() const { return flags_ & bfCompressed; }
  void SetCompressed(bool on);
  uint8_t CompressionLevel() const { return compressionLevel_; }
  /// 0 stored, 1 fastest, 2 zlib's default, 3 best; also sets Compressed to (level != 0).
  void SetCompressionLevel(uint8_t level);
  /// True when the last box read was enciphered (boxes are always written plain).
  bool Encrypted() const { return flags_ & bfEncrypted; }
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& password) { password_ = password; }
  const std::string& CipherName() const { return cipherName_; }
  void SetCipherName(const std::string& name) { cipherName_ = name; }
  const std::string& FileName() const { return fileName_; }
  uint8_t Reserved() const { return reserved_; }
  int32_t StreamSize() const { return streamSize_; }
  int32_t MemorySize() const { return memorySize_; }
  TProgressEvent OnProgress;
  TPasswordEvent OnPassword;

  TStringReferer& Names() { return names_; }
  const TStringReferer& Names() const { return names_; }
  TDataImage& Data() { return data_; }
  const TDataImage& Data() const { return data_; }

 private:
  friend class TBoxIO;

  std::string boxName_ = "Rezizaz";
  uint8_t flags_ = 0;
  int32_t streamSize_ = 0;
  uint8_t compressionLevel_ = 1;
  std::string password_;
  std::string cipherName_ = "SCOP";
  TStringReferer names_;
  TDataImage data_;
  int32_t memorySize_;
  std::string fileName_;
  uint8_t reserved_ = 0;
};

}  // namespace scalora
