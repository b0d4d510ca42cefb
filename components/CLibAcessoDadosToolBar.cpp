#include "components/CLibAcessoDadosToolBar.h"

namespace {
TCvAcessoDados* g_acesso = nullptr;
TLeDireitosForm g_leDireitos;
TExibeUsuarioSemDireito g_usuarioSemDireito;
TAplicaSegurancaForm g_seguranca;
} // namespace

void DefineAcessoDadosPadrao(TCvAcessoDados* Acesso) {
    g_acesso = Acesso;
}
TCvAcessoDados* AcessoDadosPadrao() {
    return g_acesso;
}

void DefineLeDireitosForm(TLeDireitosForm Leitor) {
    g_leDireitos = std::move(Leitor);
}

bool LeDireitosForm(const QString& NomeForm, int PkUsuario, TDireitosToolBar& Direitos) {
    Direitos = TDireitosToolBar{};
    if (!g_leDireitos) return false;
    return g_leDireitos(NomeForm, PkUsuario, Direitos);
}

void DefineExibeUsuarioSemDireito(TExibeUsuarioSemDireito Pergunta) {
    g_usuarioSemDireito = std::move(Pergunta);
}

int ExibeUsuarioSemDireito(const QString& NomeForm, int Operacao) {
    return g_usuarioSemDireito ? g_usuarioSemDireito(NomeForm, Operacao) : 0;
}

bool AutorizacaoDisponivel() {
    return bool(g_usuarioSemDireito);
}

void DefineAplicaSegurancaForm(TAplicaSegurancaForm Aplica) {
    g_seguranca = std::move(Aplica);
}

void AplicaSegurancaForm(QWidget* Form, bool lHabilitacao) {
    if (g_seguranca && Form) g_seguranca(Form, lHabilitacao);
}
