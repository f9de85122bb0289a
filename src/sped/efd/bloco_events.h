// The event sub-components of the writer component: where a user of TDfxSPEDFiscal hooks into the
// writing of a few records. The blocks read their handlers from these objects each time they fire
// them, so a handler set or cleared between two writes holds from the next line on.
#pragma once

#include "sped/efd/bloco_base.h"

// Only a reference and a pointer to the component are used here, so a forward declaration is
// enough.
class TDfxSPEDFiscal;

// Declares a handler property; the block that fires it reads it from here each time.
#define DFX_STORED_EVENT(Type, Name)                                     \
 public:                                                                 \
  const Type& Name() const { return Name##_; }                           \
  void Set##Name(Type handler) { Name##_ = std::move(handler); }         \
                                                                         \
 private:                                                                \
  Type Name##_;

//! Base of the sub-components: named, owned by the component, which must outlive them.
class TDfxSubComponent {
 public:
  // The name is kept as a pointer, not copied, so it must live as long as the object; each
  // subclass below passes a string literal.
  TDfxSubComponent(TDfxSPEDFiscal& owner, const char* name) : owner_(&owner), name_(name) {}
  // Copy construction and assignment are deleted, so a sub-component is only passed by reference
  // or pointer and its owner link is never duplicated.
  TDfxSubComponent(const TDfxSubComponent&) = delete;
  TDfxSubComponent& operator=(const TDfxSubComponent&) = delete;
  // Clearing owner_ makes the null test in the setters of bloco_events.cc skip the block, so they
  // only store the handler.
  virtual ~TDfxSubComponent() { owner_ = nullptr; }
  const char* Name() const { return name_; }

 protected:
  // Non-null from construction until the destructor; derived setters reach the owner's blocks
  // through it.
  TDfxSPEDFiscal* owner_;

 private:
  // Not owned: it points at whatever string the constructor was given.
  const char* name_;
};

// Handlers for records 0000, 0200, 0206, 0500, 0600 and 0990, each with a before, an on and an
// after variant.
class TEventsBloco_0 : public TDfxSubComponent {
 public:
  explicit TEventsBloco_0(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_0") {}
  // Each line adds a const getter, a setter that moves the handler into its field, and a private
  // field named with a trailing underscore that starts default-constructed.
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistro0000)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistro0200)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistro0206)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistro0500)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistro0600)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistro0990)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistro0000)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistro0200)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistro0206)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistro0500)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistro0600)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistro0990)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistro0000)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistro0200)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistro0206)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistro0500)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistro0600)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistro0990)
};

// Only carries its name; it declares no handler.
class TEventsBloco_B : public TDfxSubComponent {
 public:
  explicit TEventsBloco_B(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_B") {}
};

// The three sets differ: C460 has only an on handler, while C111, C120, C170, C465, C470 and C510
// have all three.
class TEventsBloco_C : public TDfxSubComponent {
 public:
  explicit TEventsBloco_C(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_C") {}
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroC111)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroC120)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroC170)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroC470)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroC465)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroC510)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroC111)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroC120)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroC170)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroC460)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroC465)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroC470)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroC510)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroC111)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroC120)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroC170)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroC465)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroC470)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroC510)
};

// Holds a single handler of the check type, TCheckRegistroEvent, for C100, rather than a write
// handler.
class TChecksBloco_C : public TDfxSubComponent {
 public:
  explicit TChecksBloco_C(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "ChecksBloco_C") {}
  DFX_STORED_EVENT(TCheckRegistroEvent, OnCheckRegistroC100)
};

// Before, on and after handlers for D100, D110 and D510.
class TEventsBloco_D : public TDfxSubComponent {
 public:
  explicit TEventsBloco_D(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_D") {}
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroD100)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroD110)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroD510)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroD100)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroD110)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroD510)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroD100)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroD110)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroD510)
};

// Only the closing record E990 can be hooked.
class TEventsBloco_E : public TDfxSubComponent {
 public:
  explicit TEventsBloco_E(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_E") {}
  DFX_STORED_EVENT(TWriteRegistroEvent, OnBeforeWriteRegistroE990)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnWriteRegistroE990)
  DFX_STORED_EVENT(TWriteRegistroEvent, OnAfterWriteRegistroE990)
};

#undef DFX_STORED_EVENT
