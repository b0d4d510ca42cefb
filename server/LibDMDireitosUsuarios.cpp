/*
 * Prepares the queries that tell what a user may do in a system, all on one transaction.
 * qDireitoSistema takes a user name and returns IPKUSUARIO; the others take a user key as
 * iPkUsuario, next to iPkSistema, and ask about a routine, a form, a component or a company.
 * Single questions go to stored procedures, while the component rights of a whole form are read
 * from the tables in one union, with the form's name compared regardless of case.
 */
#include "server/LibDMDireitosUsuarios.h"
#include "platform/firebird/Query.h"

using namespace Qt::StringLiterals;

TDMDireitosUsuarios::TDMDireitosUsuarios() : TDMFramework(u"DMDireitosUsuarios"_s) {
    TrDireitosUsusarios = NovaTransacao(u"TrDireitosUsusarios"_s);
    TCvTransaction* t = TrDireitosUsusarios;
    // The password never reaches this query: the provider checks it against the stored hash.
    qDireitoSistema =
        NovaQuery(u"qDireitoSistema"_s, t,
                  u"select CDIREITOSISTEMA, IPKUSUARIO, ICODIGOUSUARIO, CSUPERVISORGERAL,\n"
                                 "  SNOMEUSUARIO\n"
                                 "from Proc_DireitoSistema(:iPkSistema, :cNomeUsuario)"_s);
    // Firebird returns rows from a select on a procedure only where the procedure suspends, so no
    // row at all is a different outcome from a row with a negative CRESULT.
    qDireitoRotina =
        NovaQuery(u"qDireitoRotina"_s, t,
                  u"select CRESULT from Proc_DireitoRotina(:iPkSistema, :iPkUsuario, "
                                 ":cNomeInternoRotina)"_s);
    // The five rights of a form come side by side in one row, so a single fetch covers them.
    qDireitoForm =
        NovaQuery(u"qDireitoForm"_s, t,
                  u"select SACESSO, SINCLUE, SALTERA, SEXCLUE, SIMPRIME\n"
                                 "from Proc_DireitoForm(:iPkSistema, :iPkUsuario, :sNomeInternoForm)"_s);
    // Asks about one component by its internal name, without the form. The form-wide query below
    // can return several rows for a component: if the user has no row of his own and two of his
    // groups hold S/S and S/N, both pairs come back, while a row of his own with N/S shuts out the
    // groups' rows.
    qDireitoComponente = NovaQuery(u"qDireitoComponente"_s, t,
                                   u"select CHABILITA, CVISIVEL\n"
                                                  "from Proc_DireitoComponente(:iPkSistema, :iPkUsuario, "
                                                  ":cNomeInternoComponente)"_s);
    // The user's own component rows first; his groups' rows only for components he has no row
    // of his own for (his row wins). The union keeps one row per distinct pair of a component.
    qDireitosComponentesForm = NovaQuery(
        u"qDireitosComponentesForm"_s, t,
        u"select C.NOMEINTERNO as NomeInternoComponente, CU.HABILITADO as Habilitado, "
                       "CU.VISIVEL as Visivel\n"
                       "from COMPONENTESUSUARIOS CU\n"
                       "join FORMSUSUARIO FU on FU.PK = CU.FK_FORMSUSUARIO\n"
                       "join USUARIOSPORSISTEMA US on US.PK = FU.FK_USUARIOSPORSISTEMA\n"
                       "join COMPONENTES C on C.PK = CU.FK_COMPONENTES\n"
                       "join FORMS F on F.PK = FU.FK_FORMS\n"
                       "where upper(F.NOMEINTERNO) = upper(cast(:sNomeInternoForm as varchar(100)))\n"
                       "  and US.FK_SISTEMAS = :iPkSistema and US.FK_USUARIOS = :iPkUsuario\n"
                       "union\n"
                       "select C.NOMEINTERNO, CG.HABILITADO, CG.VISIVEL\n"
                       "from COMPONENTESGRUPO CG\n"
                       "join FORMSGRUPO FG on FG.PK = CG.FK_FORMSGRUPO\n"
                       "join GRUPOSSISTEMA GS on GS.PK = FG.FK_GRUPOSSISTEMA\n"
                       "join GRUPOS G on G.PK = GS.FK_GRUPOS\n"
                       "join USUARIOSPORGRUPO UG on UG.FK_GRUPOS = G.PK\n"
                       "join COMPONENTES C on C.PK = CG.FK_COMPONENTES\n"
                       "join FORMS F on F.PK = FG.FK_FORMS\n"
                       "where upper(F.NOMEINTERNO) = upper(cast(:sNomeInternoForm as varchar(100)))\n"
                       "  and GS.FK_SISTEMAS = :iPkSistema and UG.FK_USUARIOS = :iPkUsuario\n"
                       "  and not exists (select 1 from COMPONENTESUSUARIOS CU2\n"
                       "    join FORMSUSUARIO FU2 on FU2.PK = CU2.FK_FORMSUSUARIO\n"
                       "    join USUARIOSPORSISTEMA US2 on US2.PK = FU2.FK_USUARIOSPORSISTEMA\n"
                       "    where CU2.FK_COMPONENTES = CG.FK_COMPONENTES and US2.FK_SISTEMAS = :iPkSistema\n"
                       "      and US2.FK_USUARIOS = :iPkUsuario)"_s);
    // Has the shape of qDireitoRotina, a lone CRESULT, but identifies the company by key instead
    // of by name.
    qDireitoEmpresa =
        NovaQuery(u"qDireitoEmpresa"_s, t,
                  u"select CRESULT from Proc_DireitoEmpresa(:iPkSistema, :iPkUsuario, "
                                 ":iPkEmpresa)"_s);
}
