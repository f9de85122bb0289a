// The event sub-components of the writer component: where a user of TDfxSPEDFiscal hooks into the
// writing of a few records. Handlers of blocks 0, D and E are installed into the block on set;
// block C reads its handlers from these objects each time it fires them.
#pragma once

#include "sped/efd/bloco_base.h"

class TDfxSPEDFiscal;

// Declares a handler property whose setter stores it and also installs it on the owner's block.
#define DFX_BLOCK_EVENT(Name)                                            \
 public:                                                                 \
  const TWriteRegistroEvent& Name() const { return Name##_; }            \
  void Set##Name(TWriteRegistroEvent handler);                           \
                                                                         \
 private:                                                                \
  TWriteRegistroEvent Name##_;

// Declares a handler property stored in the sub-component only.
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
  TDfxSubComponent(TDfxSPEDFiscal& owner, const char* name) : owner_(&owner), name_(name) {}
  TDfxSubComponent(const TDfxSubComponent&) = delete;
  TDfxSubComponent& operator=(const TDfxSubComponent&) = delete;
  virtual ~TDfxSubComponent() { owner_ = nullptr; }
  const char* Name() const { return name_; }

 protected:
  TDfxSPEDFiscal* owner_;

 private:
  const char* name_;
};

class TEventsBloco_0 : public TDfxSubComponent {
 public:
  explicit TEventsBloco_0(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_0") {}
  DFX_BLOCK_EVENT(OnBeforeWriteRegistro0000)
  DFX_BLOCK_EVENT(OnBeforeWriteRegistro0200)
  DFX_BLOCK_EVENT(OnBeforeWriteRegistro0206)
  DFX_BLOCK_EVENT(OnBeforeWriteRegistro0500)
  DFX_BLOCK_EVENT(OnBeforeWriteRegistro0600)
  DFX_BLOCK_EVENT(OnBeforeWriteRegistro0990)
  DFX_BLOCK_EVENT(OnWriteRegistro0000)
  DFX_BLOCK_EVENT(OnWriteRegistro0200)
  DFX_BLOCK_EVENT(OnWriteRegistro0206)
  DFX_BLOCK_EVENT(OnWriteRegistro0500)
  DFX_BLOCK_EVENT(OnWriteRegistro0600)
  DFX_BLOCK_EVENT(OnWriteRegistro0990)
  DFX_BLOCK_EVENT(OnAfterWriteRegistro0000)
  DFX_BLOCK_EVENT(OnAfterWriteRegistro0200)
  DFX_BLOCK_EVENT(OnAfterWriteRegistro0206)
  DFX_BLOCK_EVENT(OnAfterWriteRegistro0500)
  DFX_BLOCK_EVENT(OnAfterWriteRegistro0600)
  DFX_BLOCK_EVENT(OnAfterWriteRegistro0990)
};

class TEventsBloco_B : public TDfxSubComponent {
 public:
  explicit TEventsBloco_B(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_B") {}
};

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

class TChecksBloco_C : public TDfxSubComponent {
 public:
  explicit TChecksBloco_C(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "ChecksBloco_C") {}
  DFX_STORED_EVENT(TCheckRegistroEvent, OnCheckRegistroC100)
};

class TEventsBloco_D : public TDfxSubComponent {
 public:
  explicit TEventsBloco_D(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_D") {}
  DFX_BLOCK_EVENT(OnBeforeWriteRegistroD100)
  DFX_BLOCK_EVENT(OnBeforeWriteRegistroD110)
  DFX_BLOCK_EVENT(OnBeforeWriteRegistroD510)
  DFX_BLOCK_EVENT(OnWriteRegistroD100)
  DFX_BLOCK_EVENT(OnWriteRegistroD110)
  DFX_BLOCK_EVENT(OnWriteRegistroD510)
  DFX_BLOCK_EVENT(OnAfterWriteRegistroD100)
  DFX_BLOCK_EVENT(OnAfterWriteRegistroD110)
  DFX_BLOCK_EVENT(OnAfterWriteRegistroD510)
};

class TEventsBloco_E : public TDfxSubComponent {
 public:
  explicit TEventsBloco_E(TDfxSPEDFiscal& owner) : TDfxSubComponent(owner, "EventsBloco_E") {}
  DFX_BLOCK_EVENT(OnBeforeWriteRegistroE990)
  DFX_BLOCK_EVENT(OnWriteRegistroE990)
  DFX_BLOCK_EVENT(OnAfterWriteRegistroE990)
};

#undef DFX_BLOCK_EVENT
#undef DFX_STORED_EVENT
