// What the tests drive of the run beside Run itself: a configuration handed over in place of the one
// start-up reads, the SPED record in a file of the test's, the company loop with a step of the
// test's in place of the companies' passes, the guard around one company's passes, the export alone
// and the exception handler. The application stays the caller's; nothing here owns anything.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "agent/conta_empresa.h"
#include "agent/tessaran_app.h"
#include "foundation/configuracoes.h"
#include "foundation/data/exception_handler.h"

class TTessaranAppAccess {
 public:
  //! Hands the run a configuration read elsewhere, in place of the start-up step that reads it.
  static void SetConfiguration(TTessaranApp& app, std::unique_ptr<TConfiguracoes> configuracao) {
    app.AdoptConfiguration(std::move(configuracao));
  }
  //! The record of the SPED files delivered in `file` instead of the state folder's; before the
  //! company loop.
  static void SetSpedDeliveriesFile(TTessaranApp& app, std::filesystem::path file) {
    app.arquivo_entregas_sped_ = std::move(file);
  }
  //! The company loop with `passo` as each company's work inside the guard, in place of its passes;
  //! it gets the company's context and the company's log.
  static void ProcessarEmpresas(TTessaranApp& app, const std::function<void(TContextoEmpresa&, TLog&)>& passo) {
    app.ProcessarEmpresasCom(
        [&passo](TContextoEmpresa& contexto, TLog& log, TTessaranApp::TTrabalhoEmpresa&) { passo(contexto, log); });
  }
  static void ProcessarEmpresas(TTessaranApp& app, const std::function<void(TContextoEmpresa&)>& passo) {
    ProcessarEmpresas(app, [&passo](TContextoEmpresa& contexto, TLog&) { passo(contexto); });
  }
  //! One company's passes inside the guard, as the loop runs them: the export, a separator line,
  //! then the SPED step unless /I. Whether the company went without error.
  static bool ProcessarEmpresaProtegida(TTessaranApp& app, const std::function<void()>& export_xmls,
                                    const std::function<void()>& send_sped, TLog& log) {
    return app.RunGuarded([&] { app.ProcessarEmpresa(export_xmls, send_sped, log); }, log);
  }
  //! The company's NF-e export alone, outside the company loop and accounted nowhere, through the
  //! run's own worker.
  static void ExportarXmls(TTessaranApp& app, TEmpresa& empresa, TLog& log) {
    app.OpenDeliveries();
    TContaEmpresa avulsa;  // outside the walk the pass accounts for nothing
    TTessaranApp::TTrabalhoEmpresa trabalho{avulsa, app.TrabalhadorPrincipal()};
    app.ExportarXmls(empresa, log, trabalho);
  }
  //! Every exception the per-company guard catches goes to `handler`, with the session's facts.
  static void SetExceptionHandler(TTessaranApp& app,
                                  std::function<void(const std::exception&, const TSessionFacts&)> handler) {
    app.exception_handler_ = [handler = std::move(handler)](const std::exception& e, TLog&,
                                                             const TSessionFacts& fatos) { handler(e, fatos); };
  }
};
