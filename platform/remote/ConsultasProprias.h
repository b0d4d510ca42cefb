#pragma once
// Generic queries of the program that the server runs on its own attachment, because the reading
// user of the clients' texts has no right to what they use. The server recognises them by their
// exact text (spaces and capitals aside), so both sides take it from here.

// The companies the user may work with (the company selection at the start); the server takes
// iPkUsuario from the connection, never from the client.
inline constexpr char16_t kSqlEmpresasPermitidas[] =
    u"Select Empresas.Pk, Empresas.Codigo, Empresas.NomeReduz From Empresas "
    u"Where 'S' = (Select D.cResult From Proc_DireitoEmpresa(:iPkSistema, "
    u":iPkUsuario, Empresas.Pk) D) Order By Empresas.Codigo";

// The alerts of the main menu, counted over the companies the user may work with; iPkUsuario is
// the connection's.
inline constexpr char16_t kSqlAlertasSistema[] =
    u"Select IFK_EMPRESAS, SNOMEEMPRESA, IPKALERTA, SALERTA From P_AlertasSistema(:iPkSistema, :iPkUsuario)";

// The layouts of a report type that the user may use (the report selections' layout list);
// iPkUsuario is the connection's.
inline constexpr char16_t kSqlLayoutsPermitidos[] =
    u"Select L.Pk, L.Codigo, L.Descricao From LayoutsCustomizados L "
    u"Where L.Fk_SelectsRelatorios = :iFkSelectsRelatorios and 'S' = (Select D.cResult From "
    u"Proc_DireitoLayout(:iPkSistema, :iPkUsuario, L.Pk) D) Order By L.Codigo";

// Whether the database has the sales side's financial adjustment (a título of a sales order is
// saved only then). The procedures' register holds their source, which no client's text may read.
inline constexpr char16_t kSqlAjusteVendaDisponivel[] =
    u"Select count(*) as N from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'P_AJUSTAFINANPEDIDOVENDA'";
