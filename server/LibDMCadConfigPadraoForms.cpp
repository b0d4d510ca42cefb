#include "server/LibDMCadConfigPadraoForms.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/LibDireitosForms.h"
#include "server/LibEscopoEmpresa.h"
#include "server/LibValoresProvider.h"
#include "server/ProviderPacket.h"
#include <set>

using namespace Qt::StringLiterals;

TDMCadConfigPadraoForms::TDMCadConfigPadraoForms() : TDMFramework(u"DMCadConfigPadraoForms"_s) {
    trCadConfigPadraoForms = NovaTransacao(u"trCadConfigPadraoForms"_s);
    qConfigPadraoForms =
        NovaQuery(u"qConfigPadraoForms"_s, trCadConfigPadraoForms,
                  u"select C.PK, C.FK_FORMS, C.CONFIGURACAOPADRAO, C.GRIDLIBPESQUISA, C.GRIDFORM\n"
                  "from CONFIGURACAOPADRAOFORMS C\n"
                  "join FORMS F on F.PK = C.FK_FORMS\n"
                  "where F.FK_SISTEMAS = :iPkSistema\n"
                  "  and upper(F.NOMEINTERNO) = upper(cast(:sNomeFormulario as varchar(100)))"_s);
    AtualizaTabela(qConfigPadraoForms, u"CONFIGURACAOPADRAOFORMS"_s,
                   {u"PK"_s, u"FK_FORMS"_s, u"CONFIGURACAOPADRAO"_s, u"GRIDLIBPESQUISA"_s, u"GRIDFORM"_s});
    qForms = NovaQuery(u"qForms"_s, trCadConfigPadraoForms,
                       u"select PK from FORMS\n"
                       "where FK_SISTEMAS = :iPkSistema\n"
                       "  and upper(NOMEINTERNO) = upper(cast(:sNomeFormulario as varchar(100)))"_s);
}

void TProviderConfigPadraoForms::ConfereDelta(const TDeltaLido& delta, QList<TApplyError>&) {
    TSession* sessao = Sessao();
    if (!sessao || !sessao->Autenticado || !DataSet || !DataSet->Database()) return;
    TCvDataBase& banco = *DataSet->Database();
    const int iPk = IndiceColuna(delta.Colunas, u"PK");
    const int iForm = IndiceColuna(delta.Colunas, u"FK_FORMS");
    const QString recusa = QString::fromUtf16(kUsuarioSemDireito);
    TCvTransaction t(banco, TransactionMode::ReadOnly);
    TCvQuery q;
    q.SetDatabase(&banco);
    q.SetTransaction(&t);
    // The forms whose defaults the rows touch: the stored row's (its key decides what a change or
    // deletion writes, whatever the client says it read) and the one a new or changed row names.
    std::set<qint64> forms;
    const auto chave = [&](const TValorDelta& v) -> qint64 {
        const std::optional<TChaveLida> k = ChaveDoValorDelta(v);
        if (!k || k->Nula) throw Exception(recusa);
        return k->Valor;
    };
    for (const TLinhaDelta& l : delta.Linhas) {
        if (l.Tipo == 1 || l.Tipo == 3) {
            if (iPk < 0) throw Exception(recusa);
            q.Close();
            q.SetSQL(u"select FK_FORMS from CONFIGURACAOPADRAOFORMS where PK = :PK"_s);
            q.ParamByName(u"PK").SetAsLargeInt(chave(l.Antigo(iPk)));
            q.Open();
            if (!q.Eof() && !q.Fields(0).IsNull()) forms.insert(q.Fields(0).AsLargeInt());
            q.Close();
        }
        if (l.Tipo == 2 || (l.Tipo == 1 && l.Alterado(iForm))) {
            if (iForm < 0) throw Exception(recusa);
            forms.insert(chave(l.Novo(iForm)));
        }
    }
    for (qint64 form : forms) {
        // The form's name first, then the rights procedure for that one name: the procedure refuses
        // a name it cannot find among the system's forms, so it is never run over other forms.
        q.Close();
        q.SetSQL(u"select NOMEINTERNO from FORMS where PK = :F and FK_SISTEMAS = :S"_s);
        q.ParamByName(u"S").SetAsInteger(kPkSistemaLumetra);
        q.ParamByName(u"F").SetAsLargeInt(form);
        q.Open();
        const QString nome = q.Eof() ? QString() : q.Fields(0).AsString();
        q.Close();
        bool pode = false;
        if (!nome.isEmpty()) {
            q.SetSQL(u"select SACESSO, SINCLUE, SALTERA, SEXCLUE from PROC_DIREITOFORM(:S, :U, :N)"_s);
            q.ParamByName(u"S").SetAsInteger(kPkSistemaLumetra);
            q.ParamByName(u"U").SetAsInteger(sessao->PkUsuario);
            q.ParamByName(u"N").SetAsString(nome);
            try {
                q.Open();
                // Any right on the form makes him one of its users, whose defaults he may save.
                for (int i = 0; i < 4 && !pode && !q.Eof(); ++i)
                    pode = q.Fields(i).AsString().trimmed() == u"S"_s;
            } catch (const Exception&) {
                pode = false; // a form the rights do not know grants nothing
            }
            q.Close();
        }
        if (!pode) throw Exception(recusa);
    }
    if (t.Active()) t.Commit();
}
