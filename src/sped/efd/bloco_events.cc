/*
 * Defines, through DFX_INSTALL, the setters of the write handlers of blocks 0, D and E. Each
 * setter keeps the handler in the sub-component's own field. While the sub-component still has an
 * owner, it also places the handler in the matching field of the owner's block, so the block holds
 * it when it writes the record.
 */
#include "sped/efd/bloco_events.h"

#include "sped/efd/escritor_efd.h"

// The handler is kept here and installed on the block that fires it.
#define DFX_INSTALL(Class, Block, Name)                   \
  void Class::Set##Name(TWriteRegistroEvent handler) {    \
    Name##_ = handler;                                    \
    if (owner_ != nullptr) owner_->Block().Name = std::move(handler); \
  }

// Each expansion gives one setter. The handler is copied into the stored field before it is moved
// into the block, so both end up holding it; swapping the two steps would leave the stored field
// with a moved-from value. Once the destructor has cleared owner_, a setter only updates the
// stored field.
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnBeforeWriteRegistro0000)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnBeforeWriteRegistro0200)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnBeforeWriteRegistro0206)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnBeforeWriteRegistro0500)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnBeforeWriteRegistro0600)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnBeforeWriteRegistro0990)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnWriteRegistro0000)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnWriteRegistro0200)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnWriteRegistro0206)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnWriteRegistro0500)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnWriteRegistro0600)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnWriteRegistro0990)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnAfterWriteRegistro0000)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnAfterWriteRegistro0200)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnAfterWriteRegistro0206)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnAfterWriteRegistro0500)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnAfterWriteRegistro0600)
DFX_INSTALL(TEventsBloco_0, Bloco_0, OnAfterWriteRegistro0990)

DFX_INSTALL(TEventsBloco_D, Bloco_D, OnBeforeWriteRegistroD100)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnBeforeWriteRegistroD110)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnBeforeWriteRegistroD510)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnWriteRegistroD100)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnWriteRegistroD110)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnWriteRegistroD510)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnAfterWriteRegistroD100)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnAfterWriteRegistroD110)
DFX_INSTALL(TEventsBloco_D, Bloco_D, OnAfterWriteRegistroD510)

DFX_INSTALL(TEventsBloco_E, Bloco_E, OnBeforeWriteRegistroE990)
DFX_INSTALL(TEventsBloco_E, Bloco_E, OnWriteRegistroE990)
DFX_INSTALL(TEventsBloco_E, Bloco_E, OnAfterWriteRegistroE990)
