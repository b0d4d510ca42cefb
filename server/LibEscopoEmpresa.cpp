#include "server/LibEscopoEmpresa.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "platform/remote/RemoteDataModule.h"
#include <climits>

using namespace Qt::StringLiterals;

const QStringList& NomesPadraoEmpresa() {
    static const QStringList nomes{u"FK_EMPRESAS"_s, u"FK_EMPRESA"_s, u"IFK_EMPRESAS"_s, u"IFK_EMPRESA"_s,
                                   u"IFKEMPRESAS"_s, u"IFKEMPRESA"_s, u"PKEMPRESA"_s,    u"IPKEMPRESA"_s};
    return nomes;
}

const QStringList& NomesPadraoGrupoEmpresas() {
    static const QStringList nomes{u"FK_GRUPOEMPRESAS"_s, u"IFK_GRUPOEMPRESAS"_s, u"IFKGRUPOEMPRESAS"_s,
                                   u"PKGRUPOEMPRESAS"_s, u"IPKGRUPOEMPRESAS"_s};
    return nomes;
}

void LeEmpresasUsuario(TCvDataBase& banco, TSession& sessao) {
    QList<int> empresas, grupos;
    {
        // A read of its own, so that it never joins a transaction the client steers.
        TCvTransaction t(banco, TransactionMode::ReadOnly);
        TCvQuery q;
        q.SetDatabase(&banco);
        q.SetTransaction(&t);
        q.SetSQL(
            u"select E.PK, E.FK_GRUPOEMPRESAS from EMPRESAS E\n"
            "where (select D.CRESULT from PROC_DIREITOEMPRESA(:iPkSistema, :iPkUsuario, E.PK) D) = 'S'"_s);
        q.ParamByName(u"iPkSistema").SetAsInteger(kPkSistemaLumetra);
        q.ParamByName(u"iPkUsuario").SetAsInteger(sessao.PkUsuario);
        for (q.Open(); !q.Eof(); q.Next()) {
            empresas.append(q.Fields(0).AsInteger());
            if (!q.Fields(1).IsNull() && !grupos.contains(q.Fields(1).AsInteger()))
                grupos.append(q.Fields(1).AsInteger());
        }
        q.Close();
        // The attachment's user, for the database procedures that widen a query to the
        // company's group (only to the companies this user may see).
        q.SetSQL(u"select rdb$set_context('USER_SESSION', 'LUMETRA_PKUSUARIO', :iPkUsuario)\n"
                 "from rdb$database"_s);
        q.ParamByName(u"iPkUsuario").SetAsInteger(sessao.PkUsuario);
        q.Open();
        q.Close();
        if (t.Active()) t.Commit();
    }
    sessao.Empresas = std::move(empresas);
    sessao.GruposEmpresas = std::move(grupos);
    sessao.EmpresasDoUsuario = sessao.PkUsuario;
}

bool DireitoEscopo(TCvDataBase* banco, TSession& sessao, TChaveEscopo tipo, qint64 chave) {
    if (chave == 0) return true;
    const auto contem = [&] {
        const QList<int>& lista = tipo == TChaveEscopo::Empresa ? sessao.Empresas : sessao.GruposEmpresas;
        return chave >= INT_MIN && chave <= INT_MAX && lista.contains(int(chave));
    };
    const bool lidas = sessao.EmpresasDoUsuario == sessao.PkUsuario;
    if (lidas && contem()) return true;
    if (!sessao.Autenticado || !banco) return false;
    // A company created or granted since the set was read is found by reading it again.
    LeEmpresasUsuario(*banco, sessao);
    return contem();
}

QString MensagemSemDireitoEmpresa(const TSession& sessao) {
    return u"Usuário:"_s + sessao.NomeUsuario + u" sem direito a esta empresa..."_s;
}

std::optional<TChaveLida> ChaveDoTexto(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return TChaveLida{true, 0};
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return TChaveLida{false, v};
}
