/*
 * Implements a tree of named keys with typed values. A key stores only pairs of slot number and
 * name ID; the names and the value bytes belong to the box at the root, which each value access
 * finds by climbing the parents. A lookup goes from name to ID, from ID to slot, and from slot to
 * bytes, where the first byte is the kind and the rest is the data. Writes all pass through
 * PutValue, and removing a value means giving back both its name reference and its slot. The
 * remaining code copies trees and turns values into INI text.
 */
#include "box/clRezizaz.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "box/BoxCodec.h"
#include "support/FileUtils.h"
#include "support/MessageSink.h"

namespace scalora {

using box::CheckedInt32;

static_assert(std::endian::native == std::endian::little, "values are copied as little-endian bytes");

namespace {

// Indexed directly by the kind number, so the order must follow the kind constants, with vkInt64
// as the last entry.
constexpr const char* kKindNames[] = {
    "vkNONE",        "vkInteger",   "vkDWORD",   "vkByte",     "vkString",       "vkBits",
    "vkVector2",     "vkVector3",   "vkVector4", "vkD3DMatrix", "vkIntegerArray", "vkSingleArray",
    "vkSingle",      "vkDouble",    "vkDateTime", "vkBool",     "vkStringArray",  "vkD3DColor",
    "vkPoint",       "vkRect",      "vkStringList", "vkWideString", "vkInt64"};

// Every backslash ends a segment; text after the last one counts only when not empty.
std::vector<std::string> SplitPath(const std::string& path) {
  // "a\b" gives a and b, and "a\" gives only a. A leading or doubled backslash yields an empty
  // segment, and an empty path yields none.
  std::vector<std::string> segments;
  size_t start = 0;
  for (size_t pos; (pos = path.find('\\', start)) != std::string::npos; start = pos + 1)
    segments.push_back(path.substr(start, pos - start));
  if (start < path.size()) segments.push_back(path.substr(start));
  return segments;
}

// Reads sizeof(T) bytes of Data, zero-filled past its end: a value never reads past its own bytes.
template <typename T>
T DataAs(const uint8_t* data, size_t size, size_t offset = 0) {
  // Example: the two bytes 34 12 read as int32 give 0x1234, the missing upper bytes being zero.
  // Copying also avoids the alignment that a pointer cast would require.
  uint8_t bytes[sizeof(T)] = {};
  if (offset < size) std::memcpy(bytes, data + offset, std::min(sizeof(T), size - offset));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

std::string FixedText(double value) {
  // The longest finite double needs 309 digits before the point, plus sign, point and four
  // decimals, so 512 characters are enough.
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0.0000");
  // Numbers have at least six characters here, as in "0.0000"; the padding affects only short
  // texts such as "nan", which becomes " nan".
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  return text;
}

std::string HexText(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 15];
  }
  return text;
}

std::string VectorText(const uint8_t* data, size_t size, int count) {
  static constexpr const char* kLabels[] = {"x:", " y:", " z:", " w:"};
  std::string text;
  // The labels after the first carry their own leading space, giving "x:1.0000 y:2.0000". Count
  // may be at most 4, the number of labels.
  for (int i = 0; i < count; ++i) text += kLabels[i] + FixedText(DataAs<float>(data, size, size_t(i) * 4));
  return text;
}

std::string TwoDigits(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Days since 1899-12-30 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day) {
  // The calculation uses years that begin on 1 March, so a leap day is the last day of its year.
  // Day 0 gives z = 693899, era 4, doe 109511, yoe 299, doy 304 and mp 9, which is 1899-12-30.
  int64_t z = days - 25569 + 719468;  // to days since 1970-01-01, then since 0000-03-01
  // Division truncates toward zero, so negative values are shifted first to get the era below.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  // January and February end the March-based year and so belong to the next calendar year.
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// yyyy-mm-dd hh:nn:ss; dates outside the years 1 to 9999 give the hexadecimal dump.
std::string DateTimeText(const uint8_t* data, size_t size) {
  double value = DataAs<double>(data, size);
  // Written as a negated range so that NaN, which fails every comparison, also gets the dump. The
  // bounds are 0001-01-01 and, exclusive, 10000-01-01.
  if (!(value >= -693593.0 && value < 2958466.0)) return HexText(data, size);
  // The day part is cut toward zero and the fraction always counts forward from midnight, also for
  // negative values: -1.25 is 1899-12-29 06:00:00.
  double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * 86400000.0);
  // A fraction just below 1 can round up to a full day, which would print as hour 24; it is held
  // at 23:59:59.
  ms = std::min<int64_t>(ms, 86399999);
  int64_t year, month, day;
  CivilFromDays(static_cast<int64_t>(whole), year, month, day);
  std::string yearText = std::to_string(year);
  yearText.insert(0, 4 - std::min<size_t>(4, yearText.size()), '0');
  return yearText + "-" + TwoDigits(month) + "-" + TwoDigits(day) + " " + TwoDigits(ms / 3600000) + ":" +
         TwoDigits(ms / 60000 % 60) + ":" + TwoDigits(ms / 1000 % 60);
}

std::string KindMismatchText(uint8_t stored, uint8_t requested) {
  return "The ValuesKinds do not match.\r\nStored Value Kind =" + ValueKindName(stored) +
         "\r\nWriting Value Kind =" + ValueKindName(requested);
}

}  // namespace

// A kind beyond the table gives an empty name and does not index past its end.
std::string ValueKindName(uint8_t kind) { return kind <= vkInt64 ? kKindNames[kind] : std::string(); }

// ---------------------------------------------------------------- TKey

TKey::TKey(TKey* parent) : parent_(parent) {}

TKey::~TKey() = default;

// Gives index access to the children through a cached pointer list, rebuilt on demand in the
// iteration order of children_. Code that adds, removes or renames a child must clear orderValid_,
// or the list would hold missing or dangling pointers.
const std::vector<TKey*>& TKey::OrderedChildren() const {
  if (!orderValid_) {
    order_.clear();
    order_.reserve(children_.size());
    for (const auto& [name, child] : children_) order_.push_back(child.get());
    orderValid_ = true;
  }
  return order_;
}

// Callers look the name up first, since children_ has one entry per name. The returned pointer is
// not an owner; the child lives in children_.
TKey* TKey::AddChild(const std::string& name) {
  auto child = std::make_unique<TKey>(this);
  child->name_ = name;
  TKey* result = child.get();
  children_.emplace(name, std::move(child));
  orderValid_ = false;
  return result;
}

TKey* TKey::OpenKey(const std::string& path, bool canCreate) {
  std::vector<std::string> segments = SplitPath(path);
  // A path without segments gives nullptr even when keys may be created.
  if (segments.empty()) return nullptr;
  TKey* key = this;
  for (const std::string& segment : segments) {
    // With "a\b\c" and only a present, canCreate adds b and then c below it; without it the search
    // stops at b and nothing is changed.
    auto it = key->children_.find(segment);
    if (it != key->children_.end())
      key = it->second.get();
    else if (canCreate)
      key = key->AddChild(segment);
    else
      return nullptr;
  }
  return key;
}

bool TKey::KeyExists(const std::string& path) { return OpenKey(path, false) != nullptr; }

TKey* TKey::SubKeys(int32_t index) const {
  if (index < 0) throw EBoxError("List index out of bounds (" + std::to_string(index) + ")");
  // An index past the end is answered with nullptr, while a negative one throws, so a caller can
  // count up until nullptr appears.
  return index < SubKeyCount() ? OrderedChildren()[size_t(index)] : nullptr;
}

std::string TKey::SubKeyNames(int32_t index) const {
  TKey* child = SubKeys(index);
  return child ? child->name_ : std::string();
}

std::string TKey::KeyName() const { return name_; }

void TKey::RenameKey(const std::string& newName) {
  if (newName == KeyName()) return;
  // The root has no siblings to check and no map entry to change. A box takes the name through its
  // own setter.
  if (!parent_) {
    if (auto* box = dynamic_cast<TRezizaz*>(this))
      box->SetBoxName(newName);
    else
      name_ = newName;
    return;
  }
  if (NameTakenBySibling(newName)) throw EBoxError("A key named \"" + newName + "\" already exists");
  auto& siblings = parent_->children_;
  // The entry is found by the old name, so name_ may change only after this. Moving the node gives
  // it a new map key without recreating the child, and pointers to this key stay valid.
  auto node = siblings.extract(name_);
  node.key() = newName;
  name_ = newName;
  siblings.insert(std::move(node));
  parent_->orderValid_ = false;
}

bool TKey::NameTakenBySibling(const std::string& name) const {
  if (!parent_) return false;
  auto other = parent_->children_.find(name);
  // Finding this key itself under the name is no conflict.
  return other != parent_->children_.end() && other->second.get() != this;
}

TRezizaz* TKey::Box() { return const_cast<TRezizaz*>(std::as_const(*this).Box()); }

const TRezizaz* TKey::Box() const {
  const TKey* top = this;
  while (top->parent_) top = top->parent_;
  // A tree whose top is not a box has no names and no value block, so value access below it throws
  // here.
  auto* box = dynamic_cast<const TRezizaz*>(top);
  if (!box) throw EBoxError("Invalid class typecast");
  return box;
}

bool TKey::IsInside(const TKey* key) const {
  // The search starts at the parent, so a key does not count as inside itself; CopyFrom tests that
  // case separately.
  for (const TKey* p = parent_; p; p = p->parent_)
    if (p == key) return true;
  return false;
}

int32_t TKey::FindSlot(const std::string& name) const {
  int32_t id = Box()->Names().FindID(name);
  int32_t index = 0;
  // The box may know the name although this key has no value under it, so both steps can end in
  // -1.
  if (id < 0 || !values_.Find(id, index)) return -1;
  return *values_.ValueAt(index);
}

TKey::TValueRef TKey::CheckedValue(int32_t index) const {
  if (index < 0 || index >= values_.Count())
    throw EBoxError("List index out of bounds (" + std::to_string(index) + ")");
  return {*values_.ValueAt(index), *values_.IDAt(index)};
}

// Returns a copy, kind byte included, so the result outlives later writes that move the block.
std::vector<uint8_t> TKey::SlotBytes(int32_t slot) const {
  const TDataImage& data = Box()->Data();
  std::vector<uint8_t> bytes(size_t(data.SlotSize(slot)));
  data.ReadSlot(slot, 0, static_cast<int32_t>(bytes.size()), bytes.data());
  return bytes;
}

bool TKey::ValueExists(const std::string& name) const { return FindSlot(name) >= 0; }

int32_t TKey::ValueCount(bool recursive) const {
  int32_t count = values_.Count();
  if (recursive)
    for (const auto& [name, child] : children_) count += child->ValueCount(true);
  return count;
}

int32_t TKey::KeyCount(bool recursive) const {
  // The key itself is not counted, only its children and, when recursive, theirs.
  int32_t count = SubKeyCount();
  if (recursive)
    for (const auto& [name, child] : children_) count += child->KeyCount(true);
  return count;
}

std::string TKey::ValueNames(int32_t index) const { return Box()->Names().NameOf(CheckedValue(index).ID); }

std::string TKey::ValueAsText(int32_t index) const {
  std::vector<uint8_t> bytes = SlotBytes(CheckedValue(index).Slot);
  // Without a kind byte there is nothing to interpret, so an empty slot gives an empty text.
  if (bytes.empty()) return {};
  const uint8_t* d = bytes.data() + 1;
  size_t n = bytes.size() - 1;
  switch (bytes[0]) {
    case vkInteger: return std::to_string(DataAs<int32_t>(d, n));
    case vkDWORD: return std::to_string(DataAs<uint32_t>(d, n));
    case vkByte: return std::to_string(DataAs<uint8_t>(d, n));
    case vkString: return std::string(reinterpret_cast<const char*>(d), n);
    case vkVector2: return VectorText(d, n, 2);
    case vkVector3: return VectorText(d, n, 3);
    case vkVector4: return VectorText(d, n, 4);
    case vkSingle: return FixedText(DataAs<float>(d, n));
    case vkDouble: return FixedText(DataAs<double>(d, n));
    case vkDateTime: return DateTimeText(d, n);
    case vkBool: return DataAs<uint8_t>(d, n) ? "True" : "False";
    case vkPoint: return std::to_string(DataAs<int32_t>(d, n)) + "," + std::to_string(DataAs<int32_t>(d, n, 4));
    case vkInt64: return std::to_string(DataAs<int64_t>(d, n));
    // Kinds without a text form, wide strings and lists among them, appear as hexadecimal bytes.
    default: return HexText(d, n);
  }
}

int32_t TKey::ValueSize(const std::string& name) const {
  int32_t slot = FindSlot(name);
  // The kind byte is not part of the size. A missing value and one without data both give 0;
  // ValueExists tells them apart.
  return slot < 0 ? 0 : std::max(Box()->Data().SlotSize(slot) - 1, 0);
}

bool TKey::ReadValue(const std::string& name, void* buffer, TValueKindInfo kind, int32_t size) const {
  size_t wanted = size_t(std::max(size, 0));
  // Clearing first means a missing value leaves zeros, and so does the part of the buffer that a
  // shorter value does not reach. Two stored bytes read with size 4 fill the first two and leave
  // the others zero; a longer value is cut off.
  if (wanted > 0) std::memset(buffer, 0, wanted);
  int32_t slot = FindSlot(name);
  if (slot < 0) return false;
  std::vector<uint8_t> bytes = SlotBytes(slot);
  uint8_t stored = bytes.empty() ? uint8_t(vkNONE) : bytes[0];
  // Values are not converted between kinds: a differing kind throws, with the buffer already
  // cleared.
  if (stored != kind) throw EBoxError(KindMismatchText(stored, kind));
  size_t have = bytes.empty() ? 0 : bytes.size() - 1;
  if (std::min(wanted, have) > 0) std::memcpy(buffer, bytes.data() + 1, std::min(wanted, have));
  return true;
}

// Stores the kind byte and then the data, replacing an existing value even if its kind differs.
// Data must not point into the box's own block, which can move during the resize.
bool TKey::PutValue(const std::string& name, uint8_t kind, const void* data, int32_t size) {
  // The kind byte needs size + 1, which would overflow for INT32_MAX.
  if (size < 0 || size == INT32_MAX) throw EBoxError("TDataImage : a value of " + std::to_string(size) + " bytes");
  TRezizaz* box = Box();
  TDataImage& block = box->Data();
  int32_t slot = FindSlot(name);
  if (slot < 0) {
    // The slot comes before the name reference, so a failed allocation does not leave a counted
    // name without a value.
    slot = block.AllocSlot(size + 1);
    values_.Add(slot, box->Names().AddRef(name));
  }
  // Needed for an existing value of another length; for a slot just allocated the size already
  // fits.
  block.ResizeSlot(slot, size + 1);
  return block.WriteSlot(slot, 0, 1, &kind) && block.WriteSlot(slot, 1, size, data);
}

bool TKey::WriteValue(const std::string& name, const void* buffer, TValueKindInfo kind, int32_t size) {
  return PutValue(name, kind, buffer, size);
}

bool TKey::ReadBool(const std::string& name) const {
  uint8_t value = 0;
  // The result is ignored here and in the other typed readers: a missing value simply reads as
  // zero or false, while one of another kind throws.
  ReadValue(name, &value, vkBool, 1);
  return value != 0;
}

uint8_t TKey::ReadByte(const std::string& name) const {
  uint8_t value = 0;
  ReadValue(name, &value, vkByte, 1);
  return value;
}

int32_t TKey::ReadInteger(const std::string& name) const {
  int32_t value = 0;
  ReadValue(name, &value, vkInteger, 4);
  return value;
}

uint32_t TKey::ReadDWord(const std::string& name) const {
  uint32_t value = 0;
  ReadValue(name, &value, vkDWORD, 4);
  return value;
}

TPoint TKey::ReadPoint(const std::string& name) const {
  // An array fixes the stored form as X then Y, four bytes each, independent of how TPoint is laid
  // out.
  int32_t xy[2] = {};
  ReadValue(name, xy, vkPoint, 8);
  return {xy[0], xy[1]};
}

std::u16string TKey::ReadWideString(const std::string& name) const {
  // ReadValue needs the size in advance, so the text is built from the slot bytes directly.
  int32_t slot = FindSlot(name);
  if (slot < 0) return {};
  std::vector<uint8_t> bytes = SlotBytes(slot);
  uint8_t stored = bytes.empty() ? uint8_t(vkNONE) : bytes[0];
  if (stored != vkWideString) throw EBoxError(KindMismatchText(stored, vkWideString));
  // The subtraction can not wrap: an empty slot counts as vkNONE and has already thrown above.
  std::u16string text((bytes.size() - 1) / 2, u'\0');  // an odd last byte is not a code unit
  // The low byte comes first, matching WriteWideString: 41 00 becomes the letter A.
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes[1 + 2 * i] | bytes[2 + 2 * i] << 8);
  return text;
}

bool TKey::WriteBool(const std::string& name, bool value) {
  uint8_t byte = value ? 1 : 0;
  return WriteValue(name, &byte, vkBool, 1);
}

bool TKey::WriteByte(const std::string& name, uint8_t value) { return WriteValue(name, &value, vkByte, 1); }

bool TKey::WriteInteger(const std::string& name, int32_t value) { return WriteValue(name, &value, vkInteger, 4); }

bool TKey::WriteDWord(const std::string& name, uint32_t value) { return WriteValue(name, &value, vkDWORD, 4); }

bool TKey::WritePoint(const std::string& name, const TPoint& value) {
  int32_t xy[2] = {value.X, value.Y};
  return WriteValue(name, xy, vkPoint, 8);
}

bool TKey::WriteWideString(const std::string& name, const std::u16string& value) {
  std::vector<uint8_t> bytes;
  // Two bytes per code unit and no terminator; the length follows from the slot size.
  bytes.reserve(value.size() * 2);
  for (char16_t unit : value) {
    bytes.push_back(uint8_t(unit & 0xFF));
    bytes.push_back(uint8_t(unit >> 8));
  }
  return WriteValue(name, bytes.data(), vkWideString, CheckedInt32(bytes.size(), "A wide string"));
}

void TKey::CopyValue(const TKey* source, const std::string& name, int32_t index) {
  if (!source) return;
  // With index -1 the source value is found by name. Any other index selects it by position, and
  // name is then only the name it gets here.
  int32_t slot = index == -1 ? source->FindSlot(name) : source->CheckedValue(index).Slot;
  if (slot < 0) return;
  std::vector<uint8_t> bytes = source->SlotBytes(slot);  // a copy: our block may move while we write
  if (bytes.empty()) return;
  PutValue(name, bytes[0], bytes.data() + 1, static_cast<int32_t>(bytes.size() - 1));
}

void TKey::CopyFrom(const TKey* source) {
  if (!source || source == this) return;
  // Such a copy would keep finding its own new children in the source and never end.
  if (IsInside(source)) throw EBoxError("TKey.CopyFrom : the source key contains the destination key");
  // Copying a key next to its source keeps our own name: two siblings cannot share one.
  if (!NameTakenBySibling(source->KeyName())) RenameKey(source->KeyName());
  // Names are resolved through the source's box and entered again in ours, so the two keys may
  // belong to different boxes. Values of the same name are replaced, others here remain.
  for (int32_t i = 0; i < source->values_.Count(); ++i) CopyValue(source, source->ValueNames(i), i);
  // A snapshot: copying may add children to a key that is also being read.
  std::vector<TKey*> children = source->OrderedChildren();
  for (const TKey* child : children) {
    auto it = children_.find(child->name_);
    // An existing child is merged with its counterpart, not replaced.
    TKey* target = it != children_.end() ? it->second.get() : AddChild(child->name_);
    target->CopyFrom(child);
  }
}

void TKey::Clear() {
  // The box is needed only to give values back, so a key without values can be cleared even
  // outside a box.
  TRezizaz* box = values_.Count() > 0 ? Box() : nullptr;
  // Children clear themselves before they are destroyed, while their parent chain still leads to
  // the box that holds their names and slots.
  for (auto& [name, child] : children_) child->Clear();
  children_.clear();
  orderValid_ = false;
  for (int32_t i = values_.Count() - 1; i >= 0; --i) {
    box->Names().Release(*values_.IDAt(i));
    box->Data().FreeSlot(*values_.ValueAt(i));
  }
  values_.Clear();
}

// Drops the subtree without releasing names or slots in the box. That suits only a caller that
// resets those as a whole; otherwise they would stay occupied with no key referring to them. Clear
// is the method that gives them back.
void TKey::DropTree() {
  children_.clear();
  orderValid_ = false;
  values_.Clear();
}

void TKey::WriteIniSection(const std::string& prefix, std::string& out) const {
  std::string name = KeyName();
  // The prefix already ends in a backslash, so a key b below a is headed [a\b]. Each key writes
  // its own values before its children follow.
  out += "[" + prefix + name + "]\r\n";
  for (int32_t i = 0; i < values_.Count(); ++i) out += ValueNames(i) + "=" + ValueAsText(i) + "\r\n";
  out += "\r\n";
  for (const TKey* child : OrderedChildren()) child->WriteIniSection(prefix + name + "\\", out);
}

void TKey::SaveToIniFile(const std::string& fileName) const {
  std::string text;
  // The whole text is built before the file is touched, so a failure here shows a message and
  // leaves an existing file as it was. Errors from the writing itself are outside the try and
  // reach the caller.
  try {
    WriteIniSection("", text);
  } catch (const std::exception&) {
    ShowMessage(TMessageKind::mkError, "clRezizaz.TKey.SaveToIniFile : Unknown Error Occurred\r\nFile NOT Saved!");
    return;
  }
  WriteFileReplacing(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

bool TKey::LoadFromFile(const std::string& fileName) {
  // A missing file is an ordinary false, whereas one that exists but can not be opened throws.
  if (!FileExists(fileName)) return false;
  // Binary mode keeps the platform from translating line ends inside the data.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EBoxError("Rezizaz : can not read \"" + fileName + "\"");
  return LoadFromStream(in);
}

}  // namespace scalora
