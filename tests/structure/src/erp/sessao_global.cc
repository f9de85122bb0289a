// The session's objects published again as globals: each line is refused.
extern const TUsuario* UsuarioAtivo;
constinit thread_local TParametros* ParametrosAtivos = nullptr;
TCallback<TSessionFacts()> ActiveSessionFacts;
const TUsuario* TSessao::UsuarioAtivo = nullptr;
