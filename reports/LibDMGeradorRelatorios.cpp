/*
 * Prints reports from a user-defined layout, and supplies the two sources such a run can read
 * from: the application server or rows in memory. Executa reads the layout, sorts its parts and
 * starts the print job, which calls back for the rest: AntesReset builds the SELECT and opens the
 * result, DepoisReset sets up the page, RotinaImpressao walks the rows. Rows pass through nested
 * break levels to ImprimeArea, which updates accumulators before it prints. Formulas, columns and
 * accumulators meet in PegaValorCampo. The printing methods share the line base, the last area
 * printed and the footer reserve, and a page break in mid-area can change these.
 */
#include "reports/LibDMGeradorRelatorios.h"

#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesCampos.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"
#include "platform/remote/ConsultasProprias.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvInterpretador.h"
#include "reports/CvPrinter.h"
#include "reports/LibLeituraLinha.h"
#include "reports/LibRaveForm.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSet>
#include <QTime>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The values of FkTipoAreaRelatorio. Their numeric order matters: Executa sorts the areas by it,
// and ContinuaNaLinha compares types with >= to decide whether an area may share the current line.
constexpr int AreaCabecalhoRelatorio = 1;
constexpr int AreaCabecalhoPagina = 2;
constexpr int AreaInicioQuebra = 3;
constexpr int AreaDetalhe = 4;
constexpr int AreaFimQuebra = 5;
constexpr int AreaRodapePagina = 6;
constexpr int AreaFimRelatorio = 7;

// Stands between the values of a break key, so that the pairs "1","23" and "12","3" give different
// keys instead of both reading "123".
const QString SeparadorChave = u"(<[{}]>)"_s;

// Positions are 1-based and inclusive: 3 to 5 copies 5 - 3 + 1 = 3 characters from the third on. A
// zero in either position keeps the whole text. The subtraction runs in 64 bits so that extreme
// positions do not overflow.
QString Corte(const QString& Texto, const TCampoRelatorio& f) {
    if (f.PosicaoInicial != 0 && f.PosicaoFinal != 0)
        return Copy(Texto, f.PosicaoInicial, int64_t(f.PosicaoFinal) - f.PosicaoInicial + 1);
    return Texto;
}

using LeituraLinha::Flag;
using LeituraLinha::Inteiro;
using LeituraLinha::Texto;

// The value of a formula counts as empty when it is an empty text or zero.
bool ValorVazio(const QString& Valor) {
    // Quotes are taken off before the test, so a quoted empty text counts as empty although the
    // formula's result itself has two characters.
    const QString t = TCvInterpretador::EhExpressaoCaractere(Valor) ? TCvInterpretador::RetiraAspas(Valor) : Valor;
    if (Vazio(t)) return true;
    if (!TCvInterpretador::EhExpressaoCaractere(Valor) && TCvInterpretador::EhExpressaoNumerica(Valor, false)) {
        try {
            return StrToNumerico(Valor) == 0;
        } catch (const Exception&) {
            // A value that looks numeric but does not convert counts as filled, which keeps its
            // area in the report.
            return false;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The server as the source of a run.

class TFonteServidor : public TFonteGerador {
public:
    // The server pointer is kept, not owned; it has to outlive this source.
    explicit TFonteServidor(TCvRemoteServer* s) : servidor_(s) {}

    void LeLayout(int Pk, TLayoutRelatorio& L) override {
        // One request brings the whole layout: areas, accumulators and orders arrive as nested
        // datasets inside fields of this record, and the fields of an area are nested once more
        // inside the area's row.
        TCvClientDataSet cds(u"cdsLayOutCustomizado"_s);
        Liga(cds, u"dspLayOutsCustomizados"_s);
        cds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(Pk);
        cds.Open();
        if (!cds.Active() || cds.IsEmpty()) throw Exception(u"cdsLayOutCustomizado não pode ser aberto."_s);
        L = TLayoutRelatorio{};
        L.Pk = Inteiro(cds, u"PK");
        L.Codigo = Inteiro(cds, u"CODIGO");
        L.Descricao = Texto(cds, u"DESCRICAO");
        L.LinhasPorPolegada = Inteiro(cds, u"LINHASPORPOLEGADA");
        L.TextoSql = Texto(cds, u"TEXTOSQL");
        L.ImprimeCompactado = Flag(cds, u"IMPRIMECOMPACTADO");
        L.FkFinalidadeCamposMD = Inteiro(cds, u"FK_FINALIDADECAMPOSMD");
        L.Paisagem = Flag(cds, u"PAISAGEM");

        TCvClientDataSet areas(u"cdsAreasRelatorio"_s);
        areas.SetDataSetField(cds.FieldByName(u"qAreasRelatorio"));
        areas.Open();
        // Bound once, before the loop: the nested dataset follows the current row of areas, so
        // each pass of the outer loop finds the fields of its own area here.
        TCvClientDataSet campos(u"cdsCamposAreaRelatorio"_s);
        campos.SetDataSetField(areas.FieldByName(u"qCamposRelatorio"));
        campos.Open();
        for (areas.First(); !areas.Eof(); areas.Next()) {
            TAreaRelatorio a;
            a.Pk = Inteiro(areas, u"PK");
            a.Codigo = Inteiro(areas, u"CODIGO");
            a.FkTipoAreaRelatorio = Inteiro(areas, u"FK_TIPOAREARELATORIO");
            a.FkOrdemRelatorio = Inteiro(areas, u"FK_ORDEMRELATORIO");
            a.AlturaLinha = Inteiro(areas, u"ALTURALINHA");
            a.InibeSeCamposVazios = Flag(areas, u"INIBESECAMPOSVAZIOS");
            a.IniciaAreaEmNovaLinha = Flag(areas, u"INICIAAREAEMNOVALINHA");
            a.Ordem = Inteiro(areas, u"ORDEM");
            a.NomeCampoQuebra = Texto(areas, u"NOMECAMPO").trimmed();
            for (campos.First(); !campos.Eof(); campos.Next()) {
                TCampoRelatorio f;
                f.Pk = Inteiro(campos, u"PK");
                f.NomeCampo = Texto(campos, u"NOMECAMPO").trimmed();
                // Not trimmed, unlike the names and formulas around it: leading and trailing
                // spaces are part of a fixed text.
                f.TextoFixo = Texto(campos, u"TEXTOFIXO");
                f.CalculadoNumerico = Texto(campos, u"CALCULADONUMERICO").trimmed();
                f.Linha = Inteiro(campos, u"LINHA");
                f.Coluna = Inteiro(campos, u"COLUNA");
                f.PosicaoInicial = Inteiro(campos, u"POSICAOINICIAL");
                f.PosicaoFinal = Inteiro(campos, u"POSICAOFINAL");
                f.Inteiros = Inteiro(campos, u"INTEIROS");
                f.Decimais = Inteiro(campos, u"DECIMAIS");
                f.SeparadorMilhar = Flag(campos, u"SEPARADORMILHAR");
                f.ZerosAEsquerda = Flag(campos, u"ZEROSAESQUERDA");
                f.Ano4Digitos = Flag(campos, u"ANO4DIGITOS");
                f.FkTipoCampo = Inteiro(campos, u"FK_TIPOCAMPO");
                a.Campos.push_back(std::move(f));
            }
            L.Areas.push_back(std::move(a));
        }

        // Accumulators belong to the layout, not to a nested area. FkAreasRelatorio holds the Pk
        // of the area that feeds one, and FkAreaAReinicializar that of the area that zeroes it.
        TCvClientDataSet acumuladores(u"cdsTodosAcumuladoresRelatorio"_s);
        acumuladores.SetDataSetField(cds.FieldByName(u"qTodosAcumuladoresRelatorio"));
        acumuladores.Open();
        for (acumuladores.First(); !acumuladores.Eof(); acumuladores.Next()) {
            TAcumuladorRelatorio a;
            a.Pk = Inteiro(acumuladores, u"PK");
            a.FkAreasRelatorio = Inteiro(acumuladores, u"FK_AREASRELATORIO");
            a.Nome = Texto(acumuladores, u"NOME").trimmed();
            a.ExpressaoAAcumular = Texto(acumuladores, u"EXPRESSAOAACUMULAR").trimmed();
            a.FkTipoCampoResumo = Inteiro(acumuladores, u"FK_TIPOCAMPORESUMO");
            a.FkAreaAReinicializar = Inteiro(acumuladores, u"FK_AREAAREINICIALIZAR");
            L.Acumuladores.push_back(std::move(a));
        }

        TCvClientDataSet ordens(u"cdsOrdemRelatorio"_s);
        ordens.SetDataSetField(cds.FieldByName(u"qOrdemRelatorio"));
        ordens.Open();
        for (ordens.First(); !ordens.Eof(); ordens.Next()) {
            TOrdemRelatorio o;
            o.Pk = Inteiro(ordens, u"PK");
            o.Ordem = Inteiro(ordens, u"ORDEM");
            o.NomeCampo = Texto(ordens, u"NOMECAMPO").trimmed();
            o.Calculado = Texto(ordens, u"CALCULADO").trimmed();
            o.Quebra = Flag(ordens, u"QUEBRA");
            o.Descendente = Flag(ordens, u"DESCENDENTE");
            L.Ordens.push_back(std::move(o));
        }
    }

    void LeCamposLayout(int Pk, TLayoutRelatorio& L) override {
        {
            TCvClientDataSet cds(u"cdsTodosCamposRelatorio"_s);
            Liga(cds, u"dspTodosCamposRelatorio"_s);
            cds.Params().CreateParam(ftInteger, u"Pk"_s).SetAsInteger(Pk);
            cds.Open();
            // Unlike in LeLayout, an empty result is accepted: a layout may have no such fields.
            // MontaSelectLayout raises later if no column at all can be selected.
            if (!cds.Active()) throw Exception(u"cdsTodosCamposRelatorio não pode ser aberto."_s);
            L.TodosCampos.clear();
            for (cds.First(); !cds.Eof(); cds.Next())
                L.TodosCampos.emplace_back(Texto(cds, u"NOMECAMPO").trimmed(),
                                           Texto(cds, u"CALCULADONUMERICO").trimmed());
        }
        TCvClientDataSet md(u"cdsCamposMD"_s);
        Liga(md, u"dspCamposMDRelatorio"_s);
        md.Params().CreateParam(ftInteger, u"Pk"_s).SetAsInteger(Pk);
        md.Open();
        if (!md.Active()) throw Exception(u"cdsCamposMD não pode ser aberto."_s);
        L.CamposMD.clear();
        for (md.First(); !md.Eof(); md.Next()) {
            TCampoMDRelatorio c;
            c.Pk = Inteiro(md, u"PK");
            c.NomeCampo = Texto(md, u"NOMECAMPO").trimmed();
            c.FkTipoCampo = Inteiro(md, u"FK_TIPOCAMPO");
            c.TamanhoCaracter = Inteiro(md, u"TAMANHOCARACTER");
            c.NomeTabelaMD = Texto(md, u"NOMETABELAMD").trimmed();
            c.NomeTabelaPai = Texto(md, u"NOMETABELAPAI").trimmed();
            c.NomeFKPai = Texto(md, u"NOMEFKPAI").trimmed();
            L.CamposMD.push_back(std::move(c));
        }
    }

    // Just connects the dataset; PreparaResultado has set the command text and opens it
    // afterwards.
    void VinculaResultado(TCvClientDataSet& ds) override { Liga(ds, NomeProviderGenerico); }

    // Reads the user's companies into a set, then looks up each company of the group in it. With
    // 1, 2 and 3 permitted, a group of 2 and 3 passes and a group of 2 and 5 does not. A query
    // that does not open also answers false, so ConfereConsolidacao refuses the run.
    bool TodasEmpresasDoGrupoPermitidas(int Grupo) override {
        // The companies the user may work with: the server binds the connection's user.
        QSet<int> permitidas;
        {
            TCvClientDataSet cds(u"cdsEmpresasPermitidas"_s);
            Liga(cds, NomeProviderGenerico);
            cds.SetCommandText(QString::fromUtf16(kSqlEmpresasPermitidas));
            cds.Params().CreateParam(ftInteger, u"iPkSistema"_s).SetAsInteger(Ambiente ? Ambiente->PkSistema : 0);
            cds.Params().CreateParam(ftInteger, u"iPkUsuario"_s).SetAsInteger(Ambiente ? Ambiente->PkUsuario : 0);
            cds.Open();
            if (!cds.Active()) return false;
            for (cds.First(); !cds.Eof(); cds.Next())
                permitidas.insert(Inteiro(cds, u"PK"));
        }
        TCvClientDataSet grupo(u"cdsEmpresasGrupo"_s);
        Liga(grupo, NomeProviderGenerico);
        grupo.SetCommandText(u"select PK from EMPRESAS where FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS"_s);
        grupo.Params().CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s).SetAsInteger(Grupo);
        grupo.Open();
        if (!grupo.Active()) return false;
        bool alguma = false;
        for (grupo.First(); !grupo.Eof(); grupo.Next()) {
            alguma = true;
            // One company outside the set decides the answer, so the remaining rows are not read.
            if (!permitidas.contains(Inteiro(grupo, u"PK"))) return false;
        }
        // a group without companies is no group of the user's
        return alguma;
    }

private:
    void Liga(TCvClientDataSet& ds, const QString& provider) {
        ds.SetRemoteServer(servidor_);
        ds.SetProviderName(provider);
    }
    TCvRemoteServer* servidor_;
};

} // namespace

// The caller owns the source; the server stays with whoever made it.
std::unique_ptr<TFonteGerador> CriaFonteGeradorServidor(TCvRemoteServer* Servidor) {
    return std::make_unique<TFonteServidor>(Servidor);
}

// Ambiente is looked up at each call, not when the program starts, so a source gets the server
// connected at that time. As a variable it can be replaced; the constructor of
// TDMGeradorRelatorios calls it when it is given no source.
std::function<std::unique_ptr<TFonteGerador>()> CriaFonteGerador = [] {
    return CriaFonteGeradorServidor(Ambiente ? Ambiente->RemoteServer : nullptr);
};

// ---------------------------------------------------------------------------------------------
// Rows in memory.

class TFonteGeradorMemoria::TProvedor : public TDataProvider {
public:
    // Keeps its own packets but just a reference to the list of commands, so the list must live as
    // long as the provider.
    TProvedor(QByteArray dados, QByteArray metadados, QStringList& sqls)
        : dados_(std::move(dados)), metadados_(std::move(metadados)), sqls_(sqls) {}
    // Notes the command text and answers with the same packet whatever the SELECT or its
    // parameters say. The rows therefore have to carry the columns the layout uses.
    QByteArray GetRecords(const TParams&, const QString& commandText, bool metadataOnly) override {
        sqls_.append(commandText);
        return metadataOnly ? metadados_ : dados_;
    }
    // Report rows are just read, so an update is answered with an empty result and changes
    // nothing.
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }

private:
    QByteArray dados_, metadados_;
    QStringList& sqls_;
};

// The rows are taken as packets at this point; later changes to Resultado do not reach the report.
TFonteGeradorMemoria::TFonteGeradorMemoria(TLayoutRelatorio Layout, const TClientDataSet& Resultado)
    : layout_(std::move(Layout)),
      provedor_(std::make_unique<TProvedor>(Resultado.Data(), Resultado.MetadataPacket(), Sqls)) {}

// Defined here because TProvedor is complete only in this unit, and the unique_ptr needs the
// complete type to delete it.
TFonteGeradorMemoria::~TFonteGeradorMemoria() = default;

// A key other than that of the layout held raises the same message as the server source, so
// callers see one behaviour for an unknown layout.
void TFonteGeradorMemoria::LeLayout(int Pk, TLayoutRelatorio& Layout) {
    if (Pk != layout_.Pk) throw Exception(u"cdsLayOutCustomizado não pode ser aberto."_s);
    Layout = layout_;
}

void TFonteGeradorMemoria::LeCamposLayout(int, TLayoutRelatorio& Layout) {
    // What the server's provider gives: the fields that name a column or carry a formula.
    Layout.TodosCampos.clear();
    // Walks the areas of the layout passed in, not of the one held, so LeLayout must have filled
    // it first. Fields with just a fixed text are left out, as they need no column.
    for (const TAreaRelatorio& a : Layout.Areas)
        for (const TCampoRelatorio& c : a.Campos)
            if (!Vazio(c.NomeCampo) || !Vazio(c.CalculadoNumerico))
                Layout.TodosCampos.emplace_back(c.NomeCampo, c.CalculadoNumerico);
    Layout.CamposMD = layout_.CamposMD;
}

// The provider stays owned by this source, which must therefore outlive the dataset's requests.
void TFonteGeradorMemoria::VinculaResultado(TCvClientDataSet& ds) {
    ds.SetProvider(provedor_.get());
}

// Builds a subselect that fetches one user-defined value for the current row of the parent table.
// Type 1 reads the text column, 2 the numeric one, and other types the date. For Pk 7 and type 2
// it reads MD.Numerico where MD.FK_CamposMD = 7 and the parent's Pk matches. The outer SELECT must
// know the parent table under NomeTabelaPai.
QString ExpressaoCampoMD(const TCampoMDRelatorio& c, const QString& Alias) {
    const QString e = c.FkTipoCampo == 1 ? u"Cast(MD.Caracter as VarChar("_s + QString::number(c.TamanhoCaracter) + u"))"_s
                      : c.FkTipoCampo == 2 ? u"MD.Numerico"_s
                                           : u"MD.Data"_s;
    return u"(Select "_s + e + u" From "_s + c.NomeTabelaMD + u" MD"_s + u" where MD.FK_CamposMD = "_s +
           QString::number(c.Pk) + u" and "_s + c.NomeTabelaPai + u".Pk = MD."_s + c.NomeFKPai + u") as "_s + Alias;
}

// Keeps the SELECT but replaces its field list by the referenced columns, in the order of
// Referenciados. A name that is neither a column nor a user-defined field is passed over without
// an error, since formulas may also name accumulators.
QString RecortaCamposSelect(const QString& Sql, const QStringList& Referenciados,
                            const std::vector<TCampoMDRelatorio>& CamposMD, const QString& MensagemVazio) {
    QStringList expressoes, aliases;
    // The two lists run in parallel: expressoes[i] is the piece of the field list whose name is
    // aliases[i].
    SeparaCamposSelect(Sql, expressoes, aliases);
    QStringList pecas;
    for (const QString& nome : Referenciados) {
        // The prefix is compared in upper case, the spelling CamposReferenciados delivers. Such a
        // name is looked for among the user-defined fields alone; if it is missing there, the
        // SELECT's own columns are not tried.
        if (nome.startsWith(u"MD_"_s)) {
            const QString md = nome.mid(3);
            const auto it = std::find_if(CamposMD.begin(), CamposMD.end(), [&](const auto& c) {
                return c.NomeCampo.trimmed().compare(md, Qt::CaseInsensitive) == 0;
            });
            if (it != CamposMD.end()) pecas.append(ExpressaoCampoMD(*it, nome));
            continue;
        }
        // The search does not stop at a match, so the last of several equal aliases counts.
        int achado = -1;
        for (int i = 0; i < aliases.size(); ++i)
            if (Trim(aliases[i]).compare(nome, Qt::CaseInsensitive) == 0) achado = i;
        if (achado >= 0) pecas.append(expressoes[achado]);
    }
    // Without this check the statement would be sent with an empty field list.
    if (pecas.isEmpty()) throw Exception(MensagemVazio);
    // Positions are 1-based. If the field list begins at 8, the first 7 characters are kept, the
    // chosen pieces follow, and the rest of the statement is copied from fim on.
    const int inicio = PosInicioCampos(Sql);
    const int fim = PosFimCampos(Sql);
    return Copy(Sql, 1, inicio - 1) + pecas.join(u",\r\n"_s) + CopiaAteFim(Sql, fim);
}

// ---------------------------------------------------------------------------------------------
// The module.

TDMGeradorRelatorios::TDMGeradorRelatorios(QObject* Owner, std::unique_ptr<TFonteGerador> Fonte)
    : QObject(Owner), fonte_(Fonte ? std::move(Fonte) : CriaFonteGerador()) {
    setObjectName(u"DMGeradorRelatorios"_s);
    // Created as a child of the module, so Qt deletes it together with the module.
    RelGerador = new TCvRelatorio(this);
    RelGerador->setObjectName(u"RelGerador"_s);
    // Starting values, which a caller may change before Executa, as ExecutaRelatorioCustomizado
    // does with the standard header and footer. Executa or DepoisReset later overwrites
    // orientation, footer line, compact print and the 132-column setting from the layout.
    RelGerador->CabecalhoPadrao = true;
    RelGerador->RodapePadrao = true;
    RelGerador->PermiteIntervalo = true;
    RelGerador->PermiteCopias = true;
    RelGerador->PermiteCompactar = true;
    RelGerador->UsaTelaConfiguracao = true;
    RelGerador->ForcaEjectFimRelatorio = true;
    RelGerador->Compacta = true;
    RelGerador->Relatorio132Colunas = true;
    RelGerador->ImpressaoObrigatoria = false;
    RelGerador->ImprimeApenasSelecao = false;
    RelGerador->MultiplasFilas = false;
    RelGerador->SomenteEmail = false;
    RelGerador->LinhaInicialCabecalho = 1;
    RelGerador->LinhaRodape = 64;
    RelGerador->LinhasAReservar = 1;
    RelGerador->LinhasResevarRodape = 0;
    RelGerador->Copias = 1;
    RelGerador->NumeroPrimeiraPagina = 1;
    // The job drives the module through these callbacks. They capture this, so the job must not
    // run once the module is gone.
    RelGerador->RotinaImpressao = [this] { RotinaImpressao(); };
    RelGerador->CabecalhoUsuario = [this] { CabecalhoUsuario(); };
    RelGerador->RodapeUsuario = [this] { RodapeUsuario(); };
    RelGerador->OnBeforeReset = [this](bool& i) { AntesReset(i); };
    RelGerador->OnAfterReset = [this] { DepoisReset(); };
    CvInterpretador = new TCvInterpretador(this);
    CvInterpretador->setObjectName(u"CvInterpretador"_s);
    cdsRelatorio = std::make_unique<TCvClientDataSet>(u"cdsRelatorio"_s, this);
}

TDMGeradorRelatorios::~TDMGeradorRelatorios() = default;

// Asked between rows by the printing loops, so a cancelled run stops at a row boundary. Without
// Ambiente a run counts as not cancelled.
bool TDMGeradorRelatorios::Cancelada() const {
    return Ambiente && Ambiente->ImpressaoCancelada;
}

// Every name the interpreter meets in the formula is resolved by PegaValorCampo, as a column of
// the current row or else as an accumulator. The result is still in expression form: a text may
// carry quotes, which FormataValor takes off.
QString TDMGeradorRelatorios::Interpreta(const QString& Formula) {
    QString r;
    CvInterpretador->Interpreta(Formula, r, [this](const QString& n, QString& v) { PegaValorCampo(n, v); });
    return r;
}

void TDMGeradorRelatorios::ConfereConsolidacao() {
    // A consolidated run reads every company of the group its parameters name: only a user who
    // may work with each of them runs it.
    static const QStringList nomesGrupo{u"FK_GrupoEmpresas"_s, u"iFK_GrupoEmpresas"_s, u"iFkGrupoEmpresas"_s,
                                        u"PkGrupoEmpresas"_s, u"iPkGrupoEmpresas"_s};
    bool consolidado = false;
    // Groups are collected first and checked after the loop, because the line that marks the run
    // as consolidated may come after the one that names the group.
    QList<int> grupos;
    for (const QString& linha : std::as_const(Parametros)) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0) continue;
        const QString nome = linha.left(igual).trimmed();
        QString valor = linha.mid(igual + 1).trimmed();
        // Values may be written as SQL literals: '12' becomes 12 before it is converted to a
        // number.
        if (valor.size() >= 2 && valor.startsWith(u'\'') && valor.endsWith(u'\''))
            valor = valor.mid(1, valor.size() - 2).trimmed();
        if ((nome.compare(u"sConsolidado"_s, Qt::CaseInsensitive) == 0 ||
             nome.compare(u"Consolidado"_s, Qt::CaseInsensitive) == 0) &&
            valor.compare(u"S"_s, Qt::CaseInsensitive) == 0)
            consolidado = true;
        for (const QString& n : nomesGrupo)
            if (nome.compare(n, Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const int g = valor.toInt(&ok);
                // Zero and text that is no number name no group, and a repeated group is asked for
                // once.
                if (ok && g != 0 && !grupos.contains(g)) grupos.append(g);
            }
    }
    if (!consolidado) return;
    for (const int g : std::as_const(grupos))
        if (!fonte_->TodasEmpresasDoGrupoPermitidas(g))
            throw Exception(u"Usuário sem direito a todas as empresas do grupo: o relatório consolidado não "
                            u"pode ser emitido."_s);
}

// The check comes before anything is read or printed. The layout must then be loaded and sorted
// before the job starts, because the job's events work on areasOrdenadas_ and the sorted orders.
void TDMGeradorRelatorios::Executa() {
    ConfereConsolidacao();
    fonte_->LeLayout(PkLayout, Layout);
    // The job opens its document, under the queue name, before its reset event.
    RelGerador->NomeFilaImpressao = Layout.Descricao;
    RelGerador->Paisagem = Layout.Paisagem;
    RelGerador->LinhaRodape = Layout.Paisagem ? 50 : 64;
    CvPrinter()->Paisagem = Layout.Paisagem;
    // Holds pointers into Layout.Areas. They stay valid while no area is added, removed or moved,
    // which is why the pointers are sorted here and not the areas.
    areasOrdenadas_.clear();
    for (const TAreaRelatorio& a : Layout.Areas)
        areasOrdenadas_.push_back(&a);
    // By type, then by Codigo, so that PrimeiraArea finds the area with the lowest Codigo of its
    // type.
    std::stable_sort(areasOrdenadas_.begin(), areasOrdenadas_.end(), [](const auto* a, const auto* b) {
        if (a->FkTipoAreaRelatorio != b->FkTipoAreaRelatorio)
            return a->FkTipoAreaRelatorio < b->FkTipoAreaRelatorio;
        return a->Codigo < b->Codigo;
    });
    // Fields are printed in line, then column order.
    for (TAreaRelatorio& a : Layout.Areas)
        std::stable_sort(a.Campos.begin(), a.Campos.end(), [](const auto& x, const auto& y) {
            // ImprimeCamposArea depends on this order: it moves the printer to the line of the
            // first field and then goes forward.
            return x.Linha != y.Linha ? x.Linha < y.Linha : x.Coluna < y.Coluna;
        });
    // MontaIndice and MontaQuebras both follow this sequence. Rows are thus sorted by the same
    // leading keys that form the groups, and each group comes as one unbroken run of rows.
    std::stable_sort(Layout.Ordens.begin(), Layout.Ordens.end(),
                     [](const auto& x, const auto& y) { return x.Ordem < y.Ordem; });
    RelGerador->Executa();
}

// The order of steps matters: parameters are replaced in a copy of the SELECT, the field lists are
// read, and just then can the SELECT be cut to the referenced columns. The accumulators are ready
// before the result is opened, since formulas may ask for them.
void TDMGeradorRelatorios::AntesReset(bool&) {
    RelGerador->NomeFilaImpressao = Layout.Descricao;
    RelGerador->IdentificacaoRelatorio = QString::number(Layout.Codigo) + u" - "_s + Layout.Descricao;
    QString sql = Layout.TextoSql;
    bool vazio = false;
    if (!SubstituiParametros(sql, Parametros, vazio, TiposParametros))
        throw Exception(u"Sql não pode ser executado."_s);
    fonte_->LeCamposLayout(PkLayout, Layout);
    sql = MontaSelectUnion(sql);
    ConstroiAcumuladores();
    PreparaResultado(sql);
}

// Zeroes the totals and maps each upper-case name to its position in Layout.Acumuladores, so the
// vector must keep its order for the rest of the run.
void TDMGeradorRelatorios::ConstroiAcumuladores() {
    acumuladores_.clear();
    for (size_t i = 0; i < Layout.Acumuladores.size(); ++i) {
        TAcumuladorRelatorio& a = Layout.Acumuladores[i];
        a.ValorAcumulado = 0;
        a.Contagem = 0;
        const QString nome = a.Nome.trimmed().toUpper();
        // The first of a repeated name is the one formulas read, as a search by name finds it.
        if (!acumuladores_.contains(nome)) acumuladores_.insert(nome, int(i));
    }
}

void TDMGeradorRelatorios::PreparaResultado(const QString& Sql) {
    TCvClientDataSet& r = *cdsRelatorio;
    // Closed first, then cleared of the calculated fields of an earlier run, so the dataset can
    // take a new command and new fields.
    r.Close();
    r.RemoveCalculatedFields();
    CamposCalculados.clear();
    // The cache holds pointers to the fields of the previous result, which must not be used after
    // the dataset is opened again.
    colunas_.clear();
    // Formulas are not worked out while rows are loaded. ImprimeDetalhes turns the calculation on
    // for the moment it sets the index.
    r.SetAutoCalcFields(false);
    r.SetCommandText(Sql);
    fonte_->VinculaResultado(r);
    // Must run before the dataset is opened, because it adds the calculated fields that serve as
    // sort keys.
    indice_ = MontaIndice();
    r.OnCalcFields = [this](TClientDataSet& ds) {
        for (const QString& linha : std::as_const(CamposCalculados)) {
            // An entry is "field;formula". The split is at the first semicolon, so the formula may
            // contain more of them.
            const qsizetype p = linha.indexOf(u';');
            ds.FieldByName(QStringView(linha).left(p))->SetAsString(Interpreta(linha.mid(p + 1)));
        }
    };
    const auto abre = [&r] { r.Open(); };
    // The waiting window needs a widget application; under a plain QCoreApplication the dataset is
    // opened directly.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        AguardeProcessando(qobject_cast<QWidget*>(parent()), u"Lendo dados do relatório."_s, abre);
    else
        abre();
    if (!r.Active()) throw Exception(u"cdsRelatorio não pode ser aberto."_s);
    // An empty result ends the run with an exception, so the printing routine starts with at least
    // one row.
    if (r.IsEmpty()) throw Exception(u"Resultado de relatorio localizado está vazio."_s);
}

// Applies the layout's page to both the job and the printer. The lines per page must be set before
// ConfiguraPagina, which reads them back from the printer: 50 in landscape, 64 in portrait.
void TDMGeradorRelatorios::DepoisReset() {
    TCvPrinter* p = CvPrinter();
    RelGerador->Relatorio132Colunas = Layout.ImprimeCompactado;
    RelGerador->Compacta = Layout.ImprimeCompactado;
    RelGerador->Paisagem = Layout.Paisagem;
    RelGerador->LinhaRodape = Layout.Paisagem ? 50 : 64;
    p->Paisagem = Layout.Paisagem;
    p->LinhasPorPagina = Layout.Paisagem ? 50 : 64;
    // Any value other than 6, zero included, gives eight lines per inch.
    if (Layout.LinhasPorPolegada == 6)
        p->SeisLinhasPorPolegada();
    else
        p->OitoLinhasPorPolegada();
    // A graphic output draws its page with the layout's orientation and line spacing.
    if (p->SaidaGrafica() && ExisteCvRave())
        CvRave()->ConfiguraPagina(Layout.Paisagem, p->LinhasPorPagina, Layout.LinhasPorPolegada);
}

// ---------------------------------------------------------------------------------------------
// Referenced columns and the SELECT

QStringList TDMGeradorRelatorios::CamposReferenciados() {
    // Collects names from the fields, the orders and the accumulator formulas. Where a field or an
    // order names a column, that name is taken and its formula is not searched.
    QStringList lista;
    const auto nome = [&lista](const QString& n) {
        if (!Vazio(n)) lista.append(Trim(n).toUpper());
    };
    for (const auto& [campo, calculado] : Layout.TodosCampos) {
        if (!Vazio(campo))
            nome(campo);
        else
            CvInterpretador->ListaCampos(calculado, lista);
    }
    for (const TOrdemRelatorio& o : Layout.Ordens) {
        if (!Vazio(o.NomeCampo))
            nome(o.NomeCampo);
        else
            CvInterpretador->ListaCampos(o.Calculado, lista);
    }
    for (const TAcumuladorRelatorio& a : Layout.Acumuladores)
        CvInterpretador->ListaCampos(a.ExpressaoAAcumular, lista);
    // Names added by ListaCampos skip the helper above, so the whole list is brought to one
    // spelling before duplicates are removed.
    for (QString& n : lista)
        n = Trim(n).toUpper();
    // Sorting also fixes the column order, so the parts of a UNION list their columns in the same
    // sequence.
    lista.sort();
    lista.removeDuplicates();
    lista.removeAll(QString());
    return lista;
}

// Cuts the statement at each UNION or UNION ALL, trims the field list of every part by itself and
// joins them again with the same kind of union.
QString TDMGeradorRelatorios::MontaSelectUnion(const QString& Sql) {
    QString resto = Sql;
    QString r;
    for (;;) {
        // The first join of the rest, whichever kind it is: a UNION before a UNION ALL is a
        // part boundary too.
        const int pTodos = PosUnionAll(resto);
        const int pUniao = PosUnion(resto);
        // Positions are 1-based and 0 means not found. With both at 40 the join is a UNION ALL;
        // with UNION ALL at 90 and UNION at 40, the plain UNION is handled first.
        if (pTodos > 0 && (pUniao == 0 || pUniao >= pTodos)) {
            r += MontaSelectLayout(resto.left(pTodos - 1)) + u" UNION ALL "_s;
            // Skips the 9 characters of "UNION ALL". Found at 40, the part is the first 39
            // characters and the rest starts at index 48, counted from 0.
            resto = resto.mid(pTodos - 1 + 9);
        } else if (pUniao > 0) {
            r += MontaSelectLayout(resto.left(pUniao - 1)) + u" UNION "_s;
            // Skips the 5 characters of "UNION".
            resto = resto.mid(pUniao - 1 + 5);
        } else {
            // The last part, or the whole statement when it has no union.
            r += MontaSelectLayout(resto);
            return r;
        }
    }
}

QString TDMGeradorRelatorios::MontaSelectLayout(const QString& Parte) {
    return RecortaCamposSelect(Parte, CamposReferenciados(), Layout.CamposMD,
                               u"Nenhum campo referenciado na configuração deste layout de usuário."_s);
}

// Returns the sort keys, each followed by a semicolon. An ascending column NOME and a descending
// DATA with Pk 7 give "NOME;FieldCalculado7;", and CamposCalculados receives
// "FieldCalculado7;Descend(DATA)".
QString TDMGeradorRelatorios::MontaIndice() {
    QString nomes;
    for (const TOrdemRelatorio& o : Layout.Ordens) {
        if (!o.Descendente && Vazio(o.Calculado)) {
            nomes += o.NomeCampo + u';';
            continue;
        }
        // The Pk of the order keeps the names of several calculated keys apart.
        const QString campo = u"FieldCalculado"_s + QString::number(o.Pk);
        QString formula = o.Calculado;
        // The index sorts upwards, so a descending order is expressed through a key built by
        // Descend, from the formula if there is one, else from the column.
        if (o.Descendente) formula = u"Descend("_s + (!Vazio(o.Calculado) ? o.Calculado : o.NomeCampo) + u')';
        // An internally calculated field is stored with its row, which lets it be indexed and
        // keeps its value after calculation is turned off.
        cdsRelatorio->AddCalculatedField(campo, ftString, 500, fkInternalCalc);
        CamposCalculados.append(campo + u';' + formula);
        nomes += campo + u';';
    }
    return nomes;
}

// ---------------------------------------------------------------------------------------------
// Printing

const TAreaRelatorio* TDMGeradorRelatorios::PrimeiraArea(int Tipo) const {
    // The areas are sorted by type and Codigo, so the first match has the lowest Codigo. Null
    // means the layout has no area of this type.
    for (const TAreaRelatorio* a : areasOrdenadas_)
        if (a->FkTipoAreaRelatorio == Tipo) return a;
    return nullptr;
}

const TAreaRelatorio* TDMGeradorRelatorios::AreaQuebra(int Tipo, int Ordem) const {
    // Areas tied to no order are passed over; the others match a break level by its Ordem. Null
    // means the level has no such area.
    for (const TAreaRelatorio* a : areasOrdenadas_)
        if (a->FkTipoAreaRelatorio == Tipo && a->FkOrdemRelatorio != 0 && a->Ordem == Ordem) return a;
    return nullptr;
}

// Gives the data column of a name, or null when the result has none; callers then treat the name
// as a formula or an accumulator. Misses are cached as well, and PreparaResultado clears the cache
// for each new result.
const TField* TDMGeradorRelatorios::Coluna(const QString& Nome) {
    // Names are asked for as the layout writes them, the same few for every row.
    if (auto it = colunas_.constFind(Nome); it != colunas_.constEnd()) return *it;
    const QString chave = Nome.trimmed().toUpper();
    const TField* f = cdsRelatorio->Active() ? cdsRelatorio->FindField(chave) : nullptr;
    // Calculated sort keys are in the dataset too but do not count as columns of the report.
    if (f && f->FieldKind() != fkData) f = nullptr;
    colunas_.insert(chave, f);
    colunas_.insert(Nome, f);
    return f;
}

void TDMGeradorRelatorios::RotinaImpressao() {
    const TAreaRelatorio* rodape = PrimeiraArea(AreaRodapePagina);
    // Set before the first row is printed, because ImprimeLinhasArea reserves this many lines at
    // the foot of the page.
    alturaRodape_ = rodape ? rodape->AlturaLinha : 0;
    // Zero stands for every accumulator, whichever area normally resets it.
    ZeraAcumuladores(0);
    ImprimeDetalhes();
}

void TDMGeradorRelatorios::ImprimeDetalhes() {
    // Done while the result is open, since each level looks up its columns now.
    MontaQuebras();
    TCvClientDataSet& r = *cdsRelatorio;
    // Calculation is on just while the index is set, so that the calculated sort keys get their
    // values.
    r.SetAutoCalcFields(true);
    r.SetIndexFieldNames(indice_);
    // The keys are kept with their rows: nothing needs computing again while the rows are read.
    r.SetAutoCalcFields(false);
    r.First();
    pilhaChaves_.clear();
    const TAreaRelatorio* detalhe = PrimeiraArea(AreaDetalhe);
    while (!r.Eof() && !Cancelada()) {
        // Both ways move the dataset on: ImprimeNivelQuebra consumes at least the current row
        // before it returns, unless the run is cancelled. Without that this loop would not end.
        if (!niveis_.empty()) {
            ImprimeNivelQuebra(0);
        } else {
            if (detalhe) ImprimeArea(*detalhe);
            r.Next();
        }
    }
    // Prints each area of the report end, in Codigo order, where other types use the first one.
    for (const TAreaRelatorio* a : areasOrdenadas_)
        if (a->FkTipoAreaRelatorio == AreaFimRelatorio) ImprimeArea(*a);
}

// Keys are cumulative. With orders A (break), B and C (break), the levels get the keys {A} and {A,
// B, C}, so a change in an outer level also changes every inner key.
void TDMGeradorRelatorios::MontaQuebras() {
    niveis_.clear();
    QStringList chave;
    for (const TOrdemRelatorio& o : Layout.Ordens) {
        chave.append(!Vazio(o.NomeCampo) ? o.NomeCampo : o.Calculado);
        if (!o.Quebra) continue;
        TNivelQuebra n;
        n.Chave = chave;
        n.Ordem = o.Ordem;
        // Columns are looked up once per run; a null entry marks a formula, which ValorChave
        // interprets for each row.
        for (const QString& e : chave)
            n.Campos.push_back(Coluna(e));
        niveis_.push_back(std::move(n));
    }
}

// Compares by displayed text: two values shown alike belong to the same group.
QString TDMGeradorRelatorios::ValorChave(const TNivelQuebra& Nivel) {
    QString r;
    for (size_t i = 0; i < Nivel.Campos.size(); ++i) {
        if (i) r += SeparadorChave;
        if (const TField* f = Nivel.Campos[i])
            r += f->DisplayText();
        else
            r += Interpreta(Nivel.Chave[qsizetype(i)]);
    }
    return r;
}

// Prints one group of a level and leaves the dataset on the first row after it. Deeper levels are
// handled by recursion; the last level prints the detail rows.
void TDMGeradorRelatorios::ImprimeNivelQuebra(size_t Nivel) {
    TCvClientDataSet& r = *cdsRelatorio;
    const TNivelQuebra& n = niveis_[Nivel];
    // A break level needs a start area for its rows to be printed: without one they are passed
    // over, just like those of a suppressed start area.
    const TAreaRelatorio* inicio = AreaQuebra(AreaInicioQuebra, n.Ordem);
    // A group whose break start prints nothing is left out, row by row.
    if (!inicio || !ImprimeArea(*inicio)) {
        r.Next();
        return;
    }
    pilhaChaves_.append(ValorChave(n));
    const TAreaRelatorio* detalhe = PrimeiraArea(AreaDetalhe);
    // The inner key includes the outer one, so an inner group also ends where the outer group
    // does. The key is worked out again for each row and compared with the one kept at the start.
    while (!r.Eof() && ValorChave(n) == pilhaChaves_.constLast()) {
        if (Cancelada()) break;
        if (Nivel + 1 < niveis_.size()) {
            ImprimeNivelQuebra(Nivel + 1);
        } else {
            if (detalhe) ImprimeArea(*detalhe);
            r.Next();
        }
    }
    pilhaChaves_.removeLast();
    if (const TAreaRelatorio* fim = AreaQuebra(AreaFimQuebra, n.Ordem)) {
        // The break end shows the group's last row.
        if (!r.Eof()) r.Prior();
        ImprimeArea(*fim);
        r.Next();
    }
}

// Zeroing comes first, then adding, then printing, so the area shows totals that include its own
// row. With a sum fed by the detail and zeroed by the break start, rows of 10 and 20 leave 30 for
// the break end. A suppressed area neither zeroes nor adds. The result tells ImprimeNivelQuebra
// whether to go on with the group.
bool TDMGeradorRelatorios::ImprimeArea(const TAreaRelatorio& Area) {
    if (Area.InibeSeCamposVazios && AreaVazia(Area)) return false;
    ZeraAcumuladores(Area.Pk);
    Acumula(Area.Pk);
    ImprimeLinhasArea(Area);
    return true;
}

void TDMGeradorRelatorios::ZeraAcumuladores(int PkArea) {
    for (TAcumuladorRelatorio& a : Layout.Acumuladores)
        if (PkArea == 0 || a.FkAreaAReinicializar == PkArea) {
            a.ValorAcumulado = 0;
            a.Contagem = 0;
        }
}

void TDMGeradorRelatorios::Acumula(int PkArea) {
    for (TAcumuladorRelatorio& a : Layout.Acumuladores) {
        if (a.FkAreasRelatorio != PkArea) continue;
        // Type 1 is a sum, 2 a count and 3 an average, which needs both the sum and the count.
        if (a.FkTipoCampoResumo == 1 || a.FkTipoCampoResumo == 3)
            a.ValorAcumulado += StrToNumerico(Interpreta(a.ExpressaoAAcumular));
        if (a.FkTipoCampoResumo == 2 || a.FkTipoCampoResumo == 3) a.Contagem += 1;
    }
}

// An area is empty when no named column, accumulator or formula in it has a value. A column counts
// as empty just when it is null, so a stored 0 keeps the area, while a formula or accumulator of 0
// does not.
bool TDMGeradorRelatorios::AreaVazia(const TAreaRelatorio& Area) {
    bool temNomeado = false;
    for (const TCampoRelatorio& c : Area.Campos) {
        if (!Vazio(c.NomeCampo)) {
            temNomeado = true;
            if (const TField* f = Coluna(c.NomeCampo)) {
                if (!f->IsNull()) return false;
            } else {
                QString v;
                PegaValorCampo(c.NomeCampo, v);
                if (!ValorVazio(v)) return false;
            }
        } else if (!Vazio(c.CalculadoNumerico)) {
            if (!ValorVazio(Interpreta(c.CalculadoNumerico))) return false;
        }
    }
    // An area without any named field is not treated as empty: one made of fixed texts or formulas
    // is printed.
    return temNomeado;
}

// A break end (5) after a detail (4) may go on in the same line. A second detail from the same
// area, or a page header (2) after a detail, starts a new one.
bool TDMGeradorRelatorios::ContinuaNaLinha(const TAreaRelatorio& Area) const {
    return Area.Pk != UltimaArea && Area.FkTipoAreaRelatorio >= UltimoTipo && !Area.IniciaAreaEmNovaLinha;
}

void TDMGeradorRelatorios::ImprimeLinhasArea(const TAreaRelatorio& Area) {
    TCvPrinter* p = CvPrinter();
    const int altura = Area.AlturaLinha;
    // The full height is reserved for the feed that starts the area, so it moves to the next page
    // as a whole if it does not fit. The reserve is dropped again before the fields are printed.
    RelGerador->LinhasAReservar = altura;
    // While the footer itself is printed, the reserve stays at the 0 that RodapeUsuario has set.
    if (!imprimindoRodape_) RelGerador->LinhasResevarRodape = alturaRodape_;
    // A line already written on (the first line of a page without headers) counts as used.
    const bool linhaUsada = p->LinhaAtual() != 0 || p->ColunaAtual() != 0;
    if (!ContinuaNaLinha(Area) && linhaUsada && altura != 0) p->SaltaLinhas(1, false);
    UltimaArea = Area.Pk;
    UltimoTipo = Area.FkTipoAreaRelatorio;
    // Read after the feed, which may have started a new page and moved the line.
    linhaBase_ = p->LinhaAtual();
    RelGerador->LinhasAReservar = 0;
    ImprimeCamposArea(Area);
    if (altura != 0) {
        // A page break while the area's last lines are fed ends the area on the new page, which
        // would otherwise be fed down to a line of the old one.
        const int pagina = p->PaginaAtual();
        while (p->LinhaAtual() < linhaBase_ + altura - 1 && p->PaginaAtual() == pagina &&
               !p->NovaPaginaPendente) {
            RelGerador->LinhasAReservar = 0;
            RelGerador->LinhasResevarRodape = alturaRodape_;
            const int antes = p->LinhaAtual();
            p->SaltaLinhas(1, false);
            // Stops when a feed does not move the line, as the loop would otherwise run forever.
            if (p->LinhaAtual() == antes) break;
        }
    }
}

void TDMGeradorRelatorios::ImprimeCamposArea(const TAreaRelatorio& Area) {
    TCvPrinter* p = CvPrinter();
    bool primeiro = true;
    QString texto;
    for (const TCampoRelatorio& c : Area.Campos) {
        if (primeiro) {
            primeiro = false;
            const int alvo = c.Linha + linhaBase_ - 1;
            // Printing an empty text moves to the first field's line, and any page break happens
            // here, before a field's text is written.
            p->Imprime(alvo, p->ColunaAtual(), false, QString());
            // The printer ended on another line than asked, as after a page break, so the area
            // goes on from the line reached.
            if (p->LinhaAtual() != alvo) linhaBase_ = p->LinhaAtual();
        }
        if (!TextoCampo(c, texto)) continue;
        const int antes = p->LinhaAtual();
        // Layout columns count from 1, printer columns from 0. Accents are kept in the text
        // preview and removed for other outputs.
        p->Imprime(c.Linha + linhaBase_ - 1, c.Coluna - 1, false, p->PreviaTexto() ? texto : TiraAcento(texto));
        if (p->LinhaAtual() != antes) linhaBase_ = p->LinhaAtual() - c.Linha + 1;
    }
}

// The first of fixed text, formula and column that is filled in decides. False means there is
// nothing to print, and Texto then still holds the text of an earlier field.
bool TDMGeradorRelatorios::TextoCampo(const TCampoRelatorio& Campo, QString& Texto) {
    if (!Campo.TextoFixo.isEmpty()) {
        Texto = Campo.TextoFixo;
        return true;
    }
    if (!Vazio(Campo.CalculadoNumerico)) {
        Texto = FormataValor(Interpreta(Campo.CalculadoNumerico), Campo);
        return true;
    }
    if (!Vazio(Campo.NomeCampo)) {
        const TField* f = Coluna(Campo.NomeCampo);
        if (!f) return false;
        Texto = FormataCampo(f, Campo);
        return true;
    }
    return false;
}

QString TDMGeradorRelatorios::FormataNumero(long double Valor, const TCampoRelatorio& f) {
    // Width is decimals plus integer digits plus one place for the decimal separator: 5 and 2 give
    // 8. With no integer digits set, 16 are used, and without decimals the separator's place is
    // dropped.
    const int w = f.Decimais + (f.Inteiros != 0 ? f.Inteiros : 16) + (f.Decimais != 0 ? 1 : 0);
    QString t;
    // The thousands separator wins when leading zeros are asked for as well.
    if (f.SeparadorMilhar)
        t = StrPicture(Valor, w, f.Decimais);
    else if (f.ZerosAEsquerda)
        t = StrZero(Valor, w, f.Decimais);
    else
        t = StrNumero(Valor, w, f.Decimais, true);
    return Corte(t, f);
}

QString TDMGeradorRelatorios::FormataCampo(const TField* Campo, const TCampoRelatorio& f) {
    long double valor = 0;
    if (EhCampoNumerico(Campo, valor)) return FormataNumero(valor, f);
    if (EhCampoTexto(Campo)) return Corte(Campo->AsString(), f);
    if (EhCampoData(Campo)) return DataToStr(Campo->IsNull() ? 0 : Campo->AsDateTime(), f.Ano4Digitos);
    if (EhCampoHora(Campo) || EhCampoDataHora(Campo)) {
        const TDateTime v = Campo->IsNull() ? 0 : Campo->AsDateTime();
        // A date-time with a date part prints just the date; one whose whole part is 0 is treated
        // as a time and goes on below.
        if (EhCampoDataHora(Campo) && !EhCampoHora(Campo) && Trunca(v) != 0) return DataToStr(v, f.Ano4Digitos);
        const double fracao = double(v - Trunca(v));
        // The fraction of the day becomes milliseconds, rounded: 0.5 gives 43200000, shown as
        // 12:00:00. The remainder turns a value rounded up to a full day back to 00:00:00, and a
        // null time also shows 00:00:00.
        return QTime::fromMSecsSinceStartOfDay(int(fracao * 86400000.0 + 0.5) % 86400000)
            .toString(u"hh:mm:ss"_s);
    }
    return QString();
}

// Formula results are told apart by their form: quoted text loses its quotes, a number gets the
// field's number format, and anything else, including a number that fails to convert, is printed
// as it stands.
QString TDMGeradorRelatorios::FormataValor(const QString& Valor, const TCampoRelatorio& f) {
    if (TCvInterpretador::EhExpressaoCaractere(Valor)) return Corte(TCvInterpretador::RetiraAspas(Valor), f);
    if (TCvInterpretador::EhExpressaoNumerica(Valor, false)) {
        try {
            return FormataNumero(StrToNumerico(Valor), f);
        } catch (const Exception&) {
        }
    }
    return Corte(Valor, f);
}

// A column hides an accumulator of the same name. A name that is neither gives 0, since
// ValorAcumulador answers 0 for unknown names.
void TDMGeradorRelatorios::PegaValorCampo(const QString& Nome, QString& Valor) {
    if (const TField* f = Coluna(Nome)) {
        if (TCvInterpretador::ValorCampo(f->FieldName(), cdsRelatorio.get(), Valor)) return;
    }
    Valor = NumericoToStr(ValorAcumulador(Nome));
}

// With a sum of 30 over 4 rows, type 1 gives 30, type 2 gives 4 and type 3 gives 7.5.
long double TDMGeradorRelatorios::ValorAcumulador(const QString& Nome) {
    const auto it = acumuladores_.constFind(Nome.trimmed().toUpper());
    if (it == acumuladores_.constEnd()) return 0;
    const TAcumuladorRelatorio& a = Layout.Acumuladores[size_t(*it)];
    switch (a.FkTipoCampoResumo) {
    case 1:
        return a.ValorAcumulado;
    case 2:
        return a.Contagem;
    case 3:
        // An average of nothing counted is 0, not a division by zero.
        return a.Contagem == 0 ? 0 : a.ValorAcumulado / a.Contagem;
    default:
        return 0;
    }
}

void TDMGeradorRelatorios::CabecalhoUsuario() {
    TCvPrinter* p = CvPrinter();
    // The first page may carry a number other than 1. On it the report header is printed above the
    // page header; later pages get the page header alone.
    if (p->PaginaAtual() == RelGerador->NumeroPrimeiraPagina)
        if (const TAreaRelatorio* a = PrimeiraArea(AreaCabecalhoRelatorio)) ImprimeArea(*a);
    if (const TAreaRelatorio* a = PrimeiraArea(AreaCabecalhoPagina)) ImprimeArea(*a);
}

void TDMGeradorRelatorios::RodapeUsuario() {
    // Printing the footer area can ask for a footer again; this stops the recursion.
    if (imprimindoRodape_) return;
    const TAreaRelatorio* a = PrimeiraArea(AreaRodapePagina);
    if (!a) return;
    const int reserva = RelGerador->LinhasResevarRodape;
    imprimindoRodape_ = true;
    // The footer prints into the lines reserved for it, so the reserve is lifted meanwhile; kept,
    // it would count the footer's own lines as unavailable.
    RelGerador->LinhasResevarRodape = 0;
    // Restores the flag and the reserve even when printing the area raises an exception.
    const auto fim = qScopeGuard([&] {
        imprimindoRodape_ = false;
        RelGerador->LinhasResevarRodape = reserva;
    });
    ImprimeArea(*a);
}

// ---------------------------------------------------------------------------------------------

void ExecutaRelatorioCustomizado(QObject* Owner, int PkLayout, const QString& Titulo,
                                 const QStringList& Parametros,
                                 const QHash<QString, TTipoValorSql>& TiposParametros,
                                 bool SemCabecalhoRodapePadrao, bool ExportaArquivo) {
    // The module lives for this call alone; everything it needs must be set before Executa, which
    // returns when the job has finished.
    TDMGeradorRelatorios dm(Owner);
    dm.PkLayout = PkLayout;
    dm.Parametros = Parametros;
    dm.TiposParametros = TiposParametros;
    dm.RelGerador->TituloCabecalho = Titulo;
    dm.RelGerador->Exporta = ExportaArquivo;
    // Turns off just the standard header and footer; the callbacks for the layout's own header and
    // footer areas stay connected.
    if (SemCabecalhoRodapePadrao) {
        dm.RelGerador->CabecalhoPadrao = false;
        dm.RelGerador->RodapePadrao = false;
    }
    dm.Executa();
}

// For callers without declared parameter types: passes an empty map on to the overload above.
void ExecutaRelatorioCustomizado(QObject* Owner, int PkLayout, const QString& Titulo,
                                 const QStringList& Parametros, bool SemCabecalhoRodapePadrao,
                                 bool ExportaArquivo) {
    ExecutaRelatorioCustomizado(Owner, PkLayout, Titulo, Parametros, {}, SemCabecalhoRodapePadrao,
                                ExportaArquivo);
}

// Gives a date as a quoted literal, day first with two digits each for day and month and four for
// the year, ready to stand as the value of a "name=value" parameter line.
QString DataLinhaRelatorio(TDateTime Data) {
    return u"'"_s + ToQDate(Data).toString(u"dd.MM.yyyy"_s) + u"'"_s;
}
