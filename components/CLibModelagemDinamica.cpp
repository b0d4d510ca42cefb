/*
 * Loads the user-defined fields of one purpose and keeps a non-owning pointer to their values
 * dataset. CarregaCampos queries through Acesso, or the default access when that is null; with
 * neither, the list stays closed.
 */
#include "components/CLibModelagemDinamica.h"

#include "components/CLibAcessoDadosToolBar.h"
#include "framework/CLibClientDataSet.h"

using namespace Qt::StringLiterals;

TCvModelagemDinamica::TCvModelagemDinamica(QObject* owner)
    : QObject(owner), campos_(std::make_unique<TCvClientDataSet>(u"cdsCamposMD"_s, this)) {}

TCvModelagemDinamica::~TCvModelagemDinamica() = default;

TClientDataSet& TCvModelagemDinamica::Campos() {
    return *campos_;
}

void TCvModelagemDinamica::SetDataSetMD(TClientDataSet* Valor, QObject* Dono) {
    // The former owner is let go first, or its later destruction would clear the new pointer.
    disconnect(donoMD_);
    dataSetMD_ = Valor;
    if (Dono) donoMD_ = connect(Dono, &QObject::destroyed, this, [this] { dataSetMD_ = nullptr; });
}

void TCvModelagemDinamica::CarregaCampos() {
    TCvAcessoDados* a = Acesso ? Acesso : AcessoDadosPadrao();
    campos_->Close();
    if (!a) return;
    TClientDataSet semParametros;
    a->AbreComando(
        *campos_, semParametros,
        u"Select Pk, NomeCampo, Descricao, FK_TipoCampo, TamanhoCaracter, Cria From CamposMD "
                       "Where FK_FinalidadeCamposMD = %1 Order By Codigo"_s
            .arg(Finalidade));
}
