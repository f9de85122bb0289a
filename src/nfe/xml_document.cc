#include "nfe/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <new>
#include <stdexcept>

#include "foundation/text.h"
#include "nfe/dfx_exception.h"

// The nodes and every character they show live in one growing set of blocks that the document
// frees at once: a tree of a few thousand nodes costs a handful of allocations instead of several
// per node. Parsed nodes hold no heap memory of their own, so the blocks are dropped without
// running their destructors.
//
// A document is read and dropped after another, and a freshly freed large block would go back to
// the system only to be asked for (and zeroed by it) again for the next document; so the largest
// block of a storage that goes away stays with the thread for the next one.
// The spare itself is plain data, so a document destroyed during the thread's own shutdown (after
// the owner below has freed the spare) still finds it in a usable state and simply frees its block.
namespace {

struct SpareBlock {
  char* data;
  size_t size;
  bool closed;
};
thread_local SpareBlock spare_block = {nullptr, 0, false};

struct SpareBlockOwner {
  ~SpareBlockOwner() {
    delete[] spare_block.data;
    spare_block = {nullptr, 0, true};
  }
};
thread_local SpareBlockOwner spare_block_owner;

//! Keeps `block` as the thread's spare when it is larger than the current one; frees the other.
void OfferSpare(std::unique_ptr<char[]> block, size_t size) {
  if (spare_block.closed || size <= spare_block.size) return;
  static_cast<void>(&spare_block_owner);  // its destructor frees the spare when the thread ends
  delete[] spare_block.data;
  spare_block.data = block.release();
  spare_block.size = size;
}

//! The thread's spare block when it is at least `at_least` bytes, else null.
std::unique_ptr<char[]> TakeSpare(size_t at_least, size_t& size) {
  if (spare_block.data == nullptr || spare_block.size < at_least) return nullptr;
  size = spare_block.size;
  std::unique_ptr<char[]> block(spare_block.data);
  spare_block.data = nullptr;
  spare_block.size = 0;
  return block;
}

}  // namespace

class TDfxXmlDocument::Storage {
 public:
  Storage() = default;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  ~Storage() {
    for (Block& block : blocks_) OfferSpare(std::move(block.data), block.size);
  }

  //! `size` bytes aligned to `align`, a power of two (every alignment a type can have).
  void* Allocate(size_t size, size_t align) {
    size_t offset = Padding(align);
    if (top_ == nullptr || offset + size > static_cast<size_t>(end_ - top_)) [[unlikely]] {
      NewBlock(size + align);
      offset = Padding(align);
    }
    char* at = top_ + offset;
    top_ = at + size;
    return at;
  }

  template <typename T>
  T* AllocateArray(size_t count) {
    static_assert((alignof(T) & (alignof(T) - 1)) == 0);
    return static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
  }

  std::string_view Copy(std::string_view text) {
    if (text.empty()) return {};
    char* at = static_cast<char*>(Allocate(text.size(), 1));
    std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }

  //! `first` followed by `more`; grows in place when `first` is the last thing allocated.
  std::string_view Append(std::string_view first, std::string_view more) {
    if (first.empty()) return Copy(more);
    if (first.data() + first.size() == top_ && first.data() >= blocks_.back().data.get() &&
        more.size() <= static_cast<size_t>(end_ - top_)) {
      std::memcpy(top_, more.data(), more.size());
      top_ += more.size();
      return {first.data(), first.size() + more.size()};
    }
    char* at = static_cast<char*>(Allocate(first.size() + more.size(), 1));
    std::memcpy(at, first.data(), first.size());
    std::memcpy(at + first.size(), more.data(), more.size());
    return {at, first.size() + more.size()};
  }

  //! Forgets everything allocated; the largest block is kept for the next document.
  void Reset() {
    if (blocks_.size() > 1) {
      std::unique_ptr<char[]> last = std::move(blocks_.back().data);
      const size_t size = blocks_.back().size;
      blocks_.clear();
      blocks_.push_back({std::move(last), size});
    }
    if (blocks_.empty()) {
      top_ = end_ = nullptr;
    } else {
      top_ = blocks_.back().data.get();
      end_ = top_ + blocks_.back().size;
    }
  }

 private:
  size_t Padding(size_t align) const { return (0 - reinterpret_cast<uintptr_t>(top_)) & (align - 1); }

  // Rare (a few times per document), so kept out of Allocate's way.
  [[gnu::noinline]] void NewBlock(size_t at_least) {
    constexpr size_t kFirstBlock = 64 * 1024;
    constexpr size_t kLargestStep = 4 * 1024 * 1024;
    size_t size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestStep);
    if (size < at_least) size = at_least;
    size_t spare_size = 0;
    std::unique_ptr<char[]> spare = TakeSpare(std::max(at_least, size / 2), spare_size);
    if (spare)
      blocks_.push_back({std::move(spare), spare_size});
    else
      blocks_.push_back({std::unique_ptr<char[]>(new char[size]), size});
    top_ = blocks_.back().data.get();
    end_ = top_ + size;
  }

  struct Block {
    std::unique_ptr<char[]> data;
    size_t size;
  };
  std::vector<Block> blocks_;
  char* top_ = nullptr;
  char* end_ = nullptr;
};

// Builds a document's nodes in its storage, in document order, from either road: the parser's
// events or a walk over a libxml2 tree. The children of the open elements wait in one stack and
// each element gets its own array when it closes.
//
// Names, prefixes and namespaces are few and repeated on every element; the parser hands each of
// them over at one address (its dictionary) for the whole parse, so each is copied once per
// document and looked up by that address afterwards.
class TDfxXmlTreeBuilder {
 public:
  explicit TDfxXmlTreeBuilder(TDfxXmlDocument::Storage& storage)
      : storage_(storage), scratch_(TakeScratch()), open_(scratch_->open), pending_(scratch_->pending) {
    open_.clear();
    pending_.clear();
    // A new generation empties the name table without touching its slots.
    if (++scratch_->generation == 0) {
      std::fill(std::begin(scratch_->names), std::end(scratch_->names), NameSlot{});
      scratch_->generation = 1;
    }
  }
  ~TDfxXmlTreeBuilder() { GiveScratch(std::move(scratch_)); }
  TDfxXmlTreeBuilder(const TDfxXmlTreeBuilder&) = delete;
  TDfxXmlTreeBuilder& operator=(const TDfxXmlTreeBuilder&) = delete;

  //! An element's name kept in the document's storage, with its XmlNameHash.
  struct TKeptName {
    std::string_view name;
    uint8_t hash;
  };

  //! Opens an element; its attributes follow through SetAttribute before anything else. The three
  //! texts must already be in the document's storage (Keep, KeepName).
  TDfxXmlNode& StartElement(TKeptName name, std::string_view prefix, std::string_view uri, int attributes) {
    TDfxXmlNode& node = NewNode(TDfxXmlNodeKind::Element, name.name, name.hash);
    node.prefix_ = prefix;
    node.namespace_uri_ = uri;
    if (attributes > 0) {
      node.attributes_.items_ = storage_.AllocateArray<TDfxXmlAttribute>(static_cast<size_t>(attributes));
      node.attributes_.count_ = attributes;
    }
    if (open_.empty() && root_ == nullptr) root_ = &node;
    open_.push_back({&node, pending_.size()});
    text_run_ = false;
    return node;
  }

  //! The three texts must already be in the document's storage.
  void SetAttribute(TDfxXmlNode& node, int index, std::string_view name, std::string_view uri, std::string_view value) {
    new (const_cast<TDfxXmlAttribute*>(node.attributes_.items_) + index) TDfxXmlAttribute(name, uri, value);
  }

  void EndElement() {
    if (open_.empty()) return;
    const Open open = open_.back();
    open_.pop_back();
    const size_t count = pending_.size() - open.first_child;
    if (count > 0) {
      // Most elements hold a single text: a loop costs less than a call to memcpy.
      TDfxXmlNode** items = storage_.AllocateArray<TDfxXmlNode*>(count);
      TDfxXmlNode* const* from = pending_.data() + open.first_child;
      uint64_t mask = 0;
      if (count == 1 && !from[0]->IsElement()) [[likely]] {
        items[0] = from[0];
      } else {
        for (size_t i = 0; i < count; ++i) {
          items[i] = from[i];
          if (items[i]->IsElement()) mask |= uint64_t{1} << items[i]->name_hash_;
        }
      }
      open.node->children_.items_ = items;
      open.node->children_.count_ = static_cast<int>(count);
      open.node->children_.name_mask_ = mask;
      pending_.resize(open.first_child);
    }
    text_run_ = false;
  }

  //! Text or CDATA. The parser hands a run of text over in pieces, which join into one node as
  //! libxml2's own tree joins them; a piece after a comment or an element starts a new node.
  void AddText(TDfxXmlNodeKind kind, std::string_view text) {
    if (open_.empty()) return;
    if (text_run_ && pending_.size() > open_.back().first_child && pending_.back()->kind_ == kind) {
      TDfxXmlNode& last = *pending_.back();
      last.value_ = storage_.Append(last.value_, text);
      return;
    }
    TDfxXmlNode& node = NewNode(kind, kind == TDfxXmlNodeKind::CData ? "#cdata-section" : "#text", 0);
    node.value_ = storage_.Copy(text);
    text_run_ = true;
  }

  //! An entity reference keeps only its name: its replacement is never looked at.
  void AddEntityReference(std::string_view name) {
    if (open_.empty()) return;
    TDfxXmlNode& node = NewNode(TDfxXmlNodeKind::EntityReference, storage_.Copy(name), 0);
    node.value_ = storage_.Append(storage_.Append(storage_.Copy("&"), node.name_), ";");
    text_run_ = false;
  }

  //! Something the tree does not keep (a comment, a processing instruction) still ends a run of text.
  void BreakText() { text_run_ = false; }

  TDfxXmlNode* Root() const { return root_; }
  //! The innermost element still open, or null.
  const TDfxXmlNode* OpenElement() const { return open_.empty() ? nullptr : open_.back().node; }

  std::string_view Keep(std::string_view text) { return storage_.Copy(text); }

  //! Keep for a NUL-terminated text that stays at its address, unchanged, for the whole load (the
  //! parser's names); null reads as empty. Only a name not seen before is measured and copied.
  std::string_view KeepName(const char* name) { return KeepElementName(name).name; }

  //! KeepName with the name's hash, which is worked out once per name and document.
  // Every element and attribute passes here, and after its first sight a name is found in the slot
  // its address points to: that road stays inline, the rest (a new name, a collision) does not.
  [[gnu::always_inline]] TKeptName KeepElementName(const char* name) {
    if (name == nullptr) [[unlikely]]
      return {{}, 0};
    const NameSlot& entry = scratch_->names[NameSlotOf(name)];
    if (entry.source == name && entry.generation == scratch_->generation) [[likely]]
      return {entry.kept, entry.hash};
    return KeepNewName(name);
  }

  //! KeepName for a namespace: nearly every element repeats the one before it.
  std::string_view KeepNamespace(const char* uri) {
    if (uri != last_uri_) {
      last_uri_ = uri;
      last_uri_kept_ = KeepName(uri);
    }
    return last_uri_kept_;
  }

 private:
  static size_t NameSlotOf(const char* name) {
    const auto key = reinterpret_cast<uintptr_t>(name);
    return static_cast<size_t>((key >> 3) * 0x9E3779B97F4A7C15ULL >> (64 - kNameSlotBits));
  }

  [[gnu::noinline]] TKeptName KeepNewName(const char* name) {
    if (*name == '\0') return {{}, 0};
    const uint32_t generation = scratch_->generation;
    for (size_t slot = NameSlotOf(name);; slot = (slot + 1) % kNameSlots) {
      NameSlot& entry = scratch_->names[slot];
      if (entry.generation != generation) {
        const std::string_view kept = storage_.Copy(name);
        const uint8_t hash = XmlNameHash(kept);
        if (names_used_ >= kNameSlots * 3 / 4) return {kept, hash};
        ++names_used_;
        entry = {name, kept, hash, generation};
        return {kept, hash};
      }
      if (entry.source == name) return {entry.kept, entry.hash};
    }
  }

  struct NameSlot {
    const char* source;
    std::string_view kept;
    uint8_t hash;
    uint32_t generation;  // the slot is empty unless it equals the table's
  };
  // An NF-e with every group uses a few hundred distinct names; the table stays at most 3/4 full.
  static constexpr int kNameSlotBits = 10;
  static constexpr size_t kNameSlots = size_t{1} << kNameSlotBits;

  struct Open {
    TDfxXmlNode* node;
    size_t first_child;
  };

  // The builder's working memory, kept for the thread's next document so that its vectors do not
  // grow again and its name table is not cleared slot by slot for every text. A builder made while
  // another one of the thread holds it (none does today) gets one of its own.
  struct Scratch {
    std::vector<Open> open;
    std::vector<TDfxXmlNode*> pending;
    NameSlot names[kNameSlots] = {};
    uint32_t generation = 0;
  };
  static std::unique_ptr<Scratch>& KeptScratch() {
    thread_local std::unique_ptr<Scratch> kept;
    return kept;
  }
  static std::unique_ptr<Scratch> TakeScratch() {
    std::unique_ptr<Scratch>& kept = KeptScratch();
    return kept ? std::move(kept) : std::make_unique<Scratch>();
  }
  static void GiveScratch(std::unique_ptr<Scratch> scratch) {
    std::unique_ptr<Scratch>& kept = KeptScratch();
    if (!kept) kept = std::move(scratch);
  }

  TDfxXmlNode& NewNode(TDfxXmlNodeKind kind, std::string_view name, uint8_t name_hash) {
    TDfxXmlNode* node =
        new (storage_.AllocateArray<TDfxXmlNode>(1)) TDfxXmlNode(TDfxXmlNode::InDocument{}, kind, name, name_hash);
    if (!open_.empty()) pending_.push_back(node);
    return *node;
  }

  TDfxXmlDocument::Storage& storage_;
  std::unique_ptr<Scratch> scratch_;
  std::vector<Open>& open_;
  std::vector<TDfxXmlNode*>& pending_;
  TDfxXmlNode* root_ = nullptr;
  bool text_run_ = false;
  size_t names_used_ = 0;
  const char* last_uri_ = nullptr;
  std::string_view last_uri_kept_;
};

namespace {

const char* Chars(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
std::string_view View(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }
std::string_view View(const xmlChar* begin, const xmlChar* end) {
  return {reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin)};
}

// Documents come from outside: the network stays closed, no DTD is loaded and no entity is
// substituted (no XML_PARSE_NOENT, no XML_PARSE_DTDLOAD), so a DOCTYPE can neither fetch a file nor
// inflate the text. Errors are collected on the context instead of going to stderr.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The parser's own message, with the line and column where it stopped, so that a cut or damaged
// document can be found and compared with what its issuer sent.
std::string ParserMessage(xmlParserCtxtPtr context) {
  const xmlError* error = xmlCtxtGetLastError(context);
  std::string message = error && error->message ? Trim(error->message) : std::string();
  if (message.empty()) return "Documento XML inválido.";
  if (error->line > 0)
    message += " (linha " + std::to_string(error->line) + ", coluna " + std::to_string(error->int2) + ")";
  return message;
}

struct ContextDeleter {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct XmlFreeDeleter {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

using ContextPtr = std::unique_ptr<xmlParserCtxt, ContextDeleter>;

ContextPtr NewContext() {
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  ContextPtr context(xmlNewParserCtxt());
  if (!context) throw EDfxXmlException("Não foi possível criar o leitor de XML.");
  return context;
}

// Documents are read one after another, and a parser context (with its dictionary of names) costs
// about as much to create and free as a small document costs to parse; so the event road keeps its
// context for the thread's next document. Every parse starts from a reset context; only one that
// ended cleanly is kept, so no state of a broken or stopped parse can reach the next text. A
// dictionary that has grown past what any NF-e needs (a text full of invented names) is not kept.
constexpr size_t kKeptDictionaryNames = 4096;
// A kept context keeps its dictionary, and with it the address of every name it has seen: the names'
// epoch tells a content reader whether an address it remembers still names the same text.
thread_local ContextPtr kept_context;
thread_local uint64_t kept_context_epoch = 0;

// A new context starts an epoch of its own, unique in the process.
uint64_t NewNamesEpoch() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

ContextPtr TakeContext(uint64_t& names_epoch) {
  if (kept_context) {
    names_epoch = kept_context_epoch;
    return std::move(kept_context);
  }
  names_epoch = NewNamesEpoch();
  return NewContext();
}

void KeepContext(ContextPtr context, uint64_t names_epoch) {
  if (context->dict != nullptr && xmlDictSize(context->dict) > static_cast<int>(kKeptDictionaryNames)) return;
  kept_context = std::move(context);
  kept_context_epoch = names_epoch;
}

// The tree road -----------------------------------------------------------------------------------

void CopyNode(xmlNode* source, TDfxXmlTreeBuilder& builder);

void CopyElement(xmlNode* source, TDfxXmlTreeBuilder& builder) {
  int attributes = 0;
  for (xmlAttr* attr = source->properties; attr; attr = attr->next) ++attributes;
  TDfxXmlNode& node = builder.StartElement(builder.KeepElementName(Chars(source->name)),
                                           source->ns ? builder.KeepName(Chars(source->ns->prefix)) : std::string_view(),
                                           source->ns ? builder.KeepName(Chars(source->ns->href)) : std::string_view(),
                                           attributes);
  int index = 0;
  for (xmlAttr* attr = source->properties; attr; attr = attr->next, ++index) {
    const std::unique_ptr<xmlChar, XmlFreeDeleter> value(xmlNodeListGetString(source->doc, attr->children, 1));
    const std::string_view kept = builder.Keep(View(value.get()));
    builder.SetAttribute(node, index, builder.KeepName(Chars(attr->name)),
                         attr->ns ? builder.KeepName(Chars(attr->ns->href)) : std::string_view(), kept);
  }
  for (xmlNode* child = source->children; child; child = child->next) CopyNode(child, builder);
  builder.EndElement();
}

// Elements, text and CDATA make the tree; comments and processing instructions carry nothing the
// readers use.
void CopyNode(xmlNode* source, TDfxXmlTreeBuilder& builder) {
  switch (source->type) {
    case XML_ELEMENT_NODE:
      CopyElement(source, builder);
      break;
    case XML_TEXT_NODE:
      builder.BreakText();
      builder.AddText(TDfxXmlNodeKind::Text, View(source->content));
      break;
    case XML_CDATA_SECTION_NODE:
      builder.BreakText();
      builder.AddText(TDfxXmlNodeKind::CData, View(source->content));
      break;
    case XML_ENTITY_REF_NODE:
      builder.AddEntityReference(View(source->name));
      break;
    default:
      builder.BreakText();
      break;
  }
}

// The event road -----------------------------------------------------------------------------------

// What the parser's callbacks share: they reach it through the context's private pointer, since
// the context itself is their user data (the default start-of-document handler relies on that).
struct EventState {
  TDfxXmlTreeBuilder* builder = nullptr;
  bool doctype = false;
  std::exception_ptr failure;
  // The reader that takes chosen elements' content, and how deep inside such content the parse is
  // (-1 outside it).
  IDfxXmlContentReader* content_reader = nullptr;
  int taken_depth = -1;
  bool gave_up = false;
};

EventState* StateOf(void* context) {
  return static_cast<EventState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// A failure inside a callback (memory) must not cross the C parser: it stops the parse and is
// raised again once the parser has returned.
template <typename F>
void Guarded(void* context, F&& action) {
  EventState* state = StateOf(context);
  if (state == nullptr || state->failure || state->doctype || state->gave_up) return;
  try {
    action(*state->builder);
  } catch (...) {
    state->failure = std::current_exception();
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
  }
}

// Only the name of an attribute whose prefix was never declared keeps the prefix ("ns2:Id"), as
// in libxml2's own tree; so does an element's.
TDfxXmlTreeBuilder::TKeptName UndeclaredPrefixName(TDfxXmlTreeBuilder& builder, const xmlChar* local,
                                                  const xmlChar* prefix) {
  std::string qualified(View(prefix));
  qualified += ':';
  qualified += View(local);
  const std::string_view kept = builder.Keep(qualified);
  return {kept, XmlNameHash(kept)};
}

[[gnu::always_inline]] inline TDfxXmlTreeBuilder::TKeptName QualifiedName(TDfxXmlTreeBuilder& builder,
                                                                          const xmlChar* local, const xmlChar* prefix,
                                                                          const xmlChar* uri) {
  if (prefix == nullptr || uri != nullptr) [[likely]]
    return builder.KeepElementName(Chars(local));
  return UndeclaredPrefixName(builder, local, prefix);
}

// An attribute value comes from the parser with its entities decoded, except that an ampersand it
// produced is written back as a character reference; that reference is decoded here.
std::string_view AttributeValue(TDfxXmlTreeBuilder& builder, const xmlChar* begin, const xmlChar* end) {
  const std::string_view raw = View(begin, end);
  if (raw.find('&') == std::string_view::npos) return builder.Keep(raw);
  std::string decoded;
  for (size_t at = 0; at < raw.size();) {
    const size_t amp = raw.find('&', at);
    if (amp == std::string_view::npos) {
      decoded.append(raw.substr(at));
      break;
    }
    decoded.append(raw.substr(at, amp - at));
    const size_t semicolon = raw.find(';', amp);
    unsigned long code = 0;
    bool ok = semicolon != std::string_view::npos && semicolon > amp + 2 && raw[amp + 1] == '#';
    if (ok) {
      const bool hex = raw[amp + 2] == 'x';
      const std::string_view digits = raw.substr(amp + (hex ? 3 : 2), semicolon - amp - (hex ? 3 : 2));
      ok = !digits.empty();
      for (char c : digits) {
        const int digit = IsDigit(c) ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0 || code > 0x10FFFF) {
          ok = false;
          break;
        }
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
      }
      ok = ok && code > 0 && code <= 0x10FFFF;
    }
    if (!ok) {
      decoded += '&';
      at = amp + 1;
      continue;
    }
    decoded.append(utf8::Encode(static_cast<char32_t>(code)));
    at = semicolon + 1;
  }
  return builder.Keep(decoded);
}

// The content reader gave up: the parse stops, and the text is parsed again without it.
void GiveUp(void* context) {
  StateOf(context)->gave_up = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Inside taken content every event goes to the content reader, and no node is built.
bool InTakenContent(void* context) {
  const EventState* state = StateOf(context);
  return state != nullptr && state->taken_depth >= 0;
}

void OnStartElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int,
                    const xmlChar**, int nb_attributes, int, const xmlChar** attributes) {
  Guarded(context, [&](TDfxXmlTreeBuilder& builder) {
    EventState& state = *StateOf(context);
    if (state.taken_depth >= 0) {
      ++state.taken_depth;
      std::vector<TDfxXmlAttribute> kept;
      if (nb_attributes > 0) {
        kept.reserve(static_cast<size_t>(nb_attributes));
        for (int i = 0; i < nb_attributes; ++i) {
          const xmlChar** a = attributes + 5 * i;
          kept.emplace_back(QualifiedName(builder, a[0], a[1], a[2]).name, builder.KeepName(Chars(a[2])),
                            AttributeValue(builder, a[3], a[4]));
        }
      }
      if (!state.content_reader->StartElement(Chars(localname), Chars(prefix), Chars(uri), kept)) GiveUp(context);
      return;
    }
    const TDfxXmlNode* parent = state.content_reader ? builder.OpenElement() : nullptr;
    TDfxXmlNode& node = builder.StartElement(QualifiedName(builder, localname, prefix, uri),
                                             uri && prefix ? builder.KeepName(Chars(prefix)) : std::string_view(),
                                             builder.KeepNamespace(Chars(uri)), nb_attributes);
    for (int i = 0; i < nb_attributes; ++i) {
      const xmlChar** a = attributes + 5 * i;
      builder.SetAttribute(node, i, QualifiedName(builder, a[0], a[1], a[2]).name, builder.KeepName(Chars(a[2])),
                           AttributeValue(builder, a[3], a[4]));
    }
    if (state.content_reader && state.content_reader->TakeContent(node, parent)) state.taken_depth = 0;
  });
}

void OnEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  Guarded(context, [&](TDfxXmlTreeBuilder& builder) {
    EventState& state = *StateOf(context);
    if (state.taken_depth > 0) {
      --state.taken_depth;
      if (!state.content_reader->EndElement()) GiveUp(context);
      return;
    }
    if (state.taken_depth == 0) {
      state.taken_depth = -1;
      if (!state.content_reader->EndContent()) {
        GiveUp(context);
        return;
      }
    }
    builder.EndElement();
  });
}

void OnCharacters(void* context, const xmlChar* text, int length) {
  Guarded(context, [&](TDfxXmlTreeBuilder& builder) {
    if (InTakenContent(context)) {
      if (!StateOf(context)->content_reader->Characters(View(text, text + length))) GiveUp(context);
      return;
    }
    builder.AddText(TDfxXmlNodeKind::Text, View(text, text + length));
  });
}

// CDATA, comments and processing instructions inside taken content are the content reader's to judge.
template <typename F>
void OtherEvent(void* context, F&& action) {
  Guarded(context, [&](TDfxXmlTreeBuilder& builder) {
    if (InTakenContent(context)) {
      if (!StateOf(context)->content_reader->OtherContent()) GiveUp(context);
      return;
    }
    action(builder);
  });
}

void OnCData(void* context, const xmlChar* text, int length) {
  OtherEvent(context, [&](TDfxXmlTreeBuilder& builder) {
    builder.AddText(TDfxXmlNodeKind::CData, View(text, text + length));
  });
}

void OnComment(void* context, const xmlChar*) {
  OtherEvent(context, [](TDfxXmlTreeBuilder& builder) { builder.BreakText(); });
}

void OnProcessingInstruction(void* context, const xmlChar*, const xmlChar*) {
  OtherEvent(context, [](TDfxXmlTreeBuilder& builder) { builder.BreakText(); });
}

// Entities exist only through a document type declaration, and only libxml2's tree resolves them
// the way this document's users expect; such a text is parsed again on the tree road.
void OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  if (EventState* state = StateOf(context)) state->doctype = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

}  // namespace

// Lists ------------------------------------------------------------------------------------------

const TDfxXmlAttribute& TDfxXMLAttributeList::Item(int index) const {
  if (index < 0 || index >= count_) throw std::out_of_range("TDfxXMLAttributeList::Item");
  return items_[index];
}

const TDfxXmlAttribute* TDfxXMLAttributeList::Find(std::string_view name) const {
  for (int i = 0; i < count_; ++i)
    if (items_[i].Name() == name) return &items_[i];
  return nullptr;
}

const TDfxXmlNode& TDfxXMLNodeList::Item(int index) const {
  if (index < 0 || index >= count_) throw std::out_of_range("TDfxXMLNodeList::Item");
  return *items_[index];
}

TDfxXmlNode& TDfxXMLNodeList::Item(int index) {
  if (index < 0 || index >= count_) throw std::out_of_range("TDfxXMLNodeList::Item");
  return *items_[index];
}

namespace {

// Tag names are a few letters long: comparing them in place costs less than a call to memcmp.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

const TDfxXmlNode* TDfxXMLNodeList::FindHashed(std::string_view name, uint8_t hash) const {
  for (int i = 0; i < count_; ++i) {
    const TDfxXmlNode* item = items_[i];
    if (item->name_hash_ == hash && item->IsElement() && SameName(item->Name(), name)) return item;
  }
  return nullptr;
}

const TDfxXmlNode* TDfxXMLNodeList::FindByLocalName(std::string_view local_name) const {
  for (int i = 0; i < count_; ++i)
    if (items_[i]->IsElement() && items_[i]->LocalName() == local_name) return items_[i];
  return nullptr;
}

std::vector<const TDfxXmlNode*> TDfxXMLNodeList::FindAll(std::string_view name) const {
  std::vector<const TDfxXmlNode*> found;
  if ((name_mask_ & (uint64_t{1} << XmlNameHash(name))) == 0) return found;
  for (int i = 0; i < count_; ++i)
    if (items_[i]->IsElement() && items_[i]->Name() == name) found.push_back(items_[i]);
  return found;
}

std::vector<const TDfxXmlNode*> TDfxXMLNodeList::FindAllByLocalName(std::string_view local_name) const {
  std::vector<const TDfxXmlNode*> found;
  for (int i = 0; i < count_; ++i)
    if (items_[i]->IsElement() && items_[i]->LocalName() == local_name) found.push_back(items_[i]);
  return found;
}

// Nodes ------------------------------------------------------------------------------------------

TDfxXmlNode::TDfxXmlNode(TDfxXmlNodeKind kind, std::string name)
    : kind_(kind), own_name_(std::make_unique<const std::string>(std::move(name))) {
  name_ = *own_name_;
}

std::string_view TDfxXmlNode::LocalName() const {
  const size_t colon = name_.find(':');
  return colon == std::string_view::npos ? name_ : name_.substr(colon + 1);
}

std::string TDfxXmlNode::Content() const {
  std::string out;
  AppendContent(out);
  return out;
}

std::string_view TDfxXmlNode::ContentView(std::string& storage) const {
  if (!IsElement()) return value_;
  if (children_.count_ == 0) return {};
  if (children_.count_ == 1 && !children_.items_[0]->IsElement()) return children_.items_[0]->value_;
  storage = Content();
  return storage;
}

void TDfxXmlNode::AppendContent(std::string& out) const {
  if (!IsElement()) {
    out += value_;
    return;
  }
  for (int i = 0; i < children_.count_; ++i) children_.items_[i]->AppendContent(out);
}

// Document ---------------------------------------------------------------------------------------

TDfxXmlDocument::TDfxXmlDocument() : storage_(std::make_unique<Storage>()) {}
TDfxXmlDocument::~TDfxXmlDocument() = default;

void TDfxXmlDocument::Clear() {
  root_ = nullptr;
  ++load_number_;
  storage_->Reset();
}

void TDfxXmlDocument::LoadFromXml(std::string_view xml) { LoadFromXml(xml, nullptr); }

void TDfxXmlDocument::LoadFromXml(std::string_view xml, IDfxXmlContentReader* content_reader) {
  Clear();
  if (xml.size() > static_cast<size_t>(INT_MAX)) throw EDfxXmlException("Documento XML grande demais.");

  uint64_t names_epoch = 0;
  ContextPtr context = TakeContext(names_epoch);
  xmlSAXHandler& sax = *context->sax;
  // No xmlDoc is built: the nodes are ours, and nothing of the parser's document is read.
  sax.startDocument = nullptr;
  sax.endDocument = nullptr;
  sax.startElementNs = OnStartElement;
  sax.endElementNs = OnEndElement;
  sax.characters = OnCharacters;
  sax.ignorableWhitespace = OnCharacters;
  sax.cdataBlock = OnCData;
  sax.comment = OnComment;
  sax.processingInstruction = OnProcessingInstruction;
  sax.internalSubset = OnDoctype;
  sax.reference = nullptr;

  TDfxXmlTreeBuilder builder(*storage_);
  EventState state;
  state.builder = &builder;
  state.content_reader = content_reader;
  if (content_reader) content_reader->BeginDocument(names_epoch);
  context->_private = &state;
  std::unique_ptr<xmlDoc, DocDeleter> doc(xmlCtxtReadMemory(
      context.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, kParseOptions));
  context->_private = nullptr;
  const bool well_formed = context->wellFormed != 0;
  const std::string message = well_formed ? std::string() : ParserMessage(context.get());
  doc.reset();
  if (well_formed && !state.failure && !state.doctype && !state.gave_up) KeepContext(std::move(context), names_epoch);
  if (content_reader && (state.gave_up || state.failure || state.doctype || !well_formed))
    content_reader->AbandonDocument();
  if (state.gave_up && !state.failure) {
    LoadFromXml(xml, nullptr);
    return;
  }
  if (state.failure) {
    Clear();
    std::rethrow_exception(state.failure);
  }
  if (state.doctype) {
    LoadFromXmlThroughTree(xml);
    return;
  }
  if (!well_formed) {
    Clear();
    throw EDfxXmlException(message);
  }
  root_ = builder.Root();
  if (!root_) {
    Clear();
    throw EDfxXmlException("Documento XML sem elemento raiz.");
  }
}

void TDfxXmlDocument::LoadFromXmlThroughTree(std::string_view xml) {
  Clear();
  if (xml.size() > static_cast<size_t>(INT_MAX)) throw EDfxXmlException("Documento XML grande demais.");

  std::unique_ptr<xmlParserCtxt, ContextDeleter> context = NewContext();
  std::unique_ptr<xmlDoc, DocDeleter> doc(xmlCtxtReadMemory(
      context.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, kParseOptions));
  if (!doc || !context->wellFormed) throw EDfxXmlException(ParserMessage(context.get()));
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) throw EDfxXmlException("Documento XML sem elemento raiz.");
  TDfxXmlTreeBuilder builder(*storage_);
  CopyNode(root, builder);
  root_ = builder.Root();
}
