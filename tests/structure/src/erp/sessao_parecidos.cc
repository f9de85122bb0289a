// Look-alikes the structure check lets pass: the names as a member, a local, a parameter, a longer
// name and a comment. ParametrosAtivos = nullptr; was a global once.
struct TSessao {
  const TUsuario* UsuarioAtivo = nullptr;
};

int IdUsuarioAtivo();
void Publicar(const TUsuario* UsuarioAtivo);

void Ler() {
  TParametros* ParametrosAtivos = nullptr;
  (void)ParametrosAtivos;
}
