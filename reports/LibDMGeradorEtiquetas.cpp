/*
 * Prints labels from a stored layout. DefineConfiguracao loads the layout and clears the previous
 * run, AdicionaEtiqueta reads a record and appends its rows to cdsEtiquetasImprimir, and Imprime
 * runs the report engine, whose print routine here is RotinaImpressao. That routine chooses by the
 * layout's standard between text lines on a character grid, commands for a label printer, and
 * graphic bands. All three sort the same rows first and get each field's text from ValorItem.
 * Layouts and data come through a source interface, implemented over the server and over rows in
 * memory. The call order is fixed: without a configuration no label can be added, and loading one
 * discards the labels already there.
 */
#include "reports/LibDMGeradorEtiquetas.h"

#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesCampos.h"
#include "framework/LibFuncoesSelect.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvInterpretador.h"
#include "reports/CvPrinter.h"
#include "reports/LibComandosEtiquetas.h"
#include "reports/LibLeituraLinha.h"
#include "reports/LibRaveEtiquetas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTime>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// PegaValor compares these two names with an upper-cased identifier, so they must stay in capitals
// to be found.
const QString NumeroEtiqueta = u"NUMEROETIQUETA"_s;
const QString TotalEtiquetas = u"TOTALETIQUETAS"_s;
// Extra column added after the query's own columns. It is filled for the label-printer standards,
// where one row stands for several equal labels; the other standards repeat the row instead.
const QString CampoQuantidade = u"CalcQtdeEtiquetasImprimir"_s;

// Positions start at 1 and include both ends: 3 to 5 asks for 5 - 3 + 1 = 3 characters. If either
// is zero the text stays whole. The 64-bit subtraction keeps extreme stored values from
// overflowing an int.
QString Corte(const QString& Texto, const TCampoEtiqueta& f) {
    if (f.PosicaoInicial != 0 && f.PosicaoFinal != 0)
        return Copy(Texto, f.PosicaoInicial, int64_t(f.PosicaoFinal) - f.PosicaoInicial + 1);
    return Texto;
}

using LeituraLinha::Flag;
using LeituraLinha::Inteiro;
using LeituraLinha::Real;
using LeituraLinha::Texto;

// Copies the current row into a plain structure, so printing no longer depends on the layout's
// dataset. Column names and expressions are trimmed because ValorItem takes an empty string as
// "not used", and blanks alone must count as empty. The fixed text keeps its spaces, which are
// part of what is printed.
TCampoEtiqueta LeCampo(const TClientDataSet& c) {
    TCampoEtiqueta f;
    f.Pk = Inteiro(c, u"PK");
    f.Linha = Real(c, u"LINHA");
    f.Coluna = Real(c, u"COLUNA");
    f.Campo = Texto(c, u"CAMPO").trimmed();
    f.TextoFixo = Texto(c, u"TEXTOFIXO");
    f.Expressao = Texto(c, u"EXPRESSAO").trimmed();
    f.FkTipoCampo = Inteiro(c, u"FK_TIPOCAMPO");
    f.PosicaoInicial = Inteiro(c, u"POSICAOINICIAL");
    f.PosicaoFinal = Inteiro(c, u"POSICAOFINAL");
    f.Inteiros = Inteiro(c, u"INTEIROS");
    f.Decimais = Inteiro(c, u"DECIMAIS");
    f.SeparadorMilhar = Flag(c, u"SEPARADORMILHAR");
    f.ZerosAEsquerda = Flag(c, u"ZEROSAESQUERDA");
    f.Ano4Digitos = Flag(c, u"ANO4DIGITOS");
    f.FkFormatoImpressaoCampo = Inteiro(c, u"FK_FORMATOIMPRESSAOCAMPO");
    f.NomeFonte = Texto(c, u"NOMEFONTE").trimmed();
    f.CorFonte = Texto(c, u"CORFONTE").trimmed();
    f.TamanhoFonte = Inteiro(c, u"TAMANHOFONTE");
    f.FonteNegrito = Flag(c, u"FONTENEGRITO");
    f.FonteItalico = Flag(c, u"FONTEITALICO");
    f.FonteSublinhado = Flag(c, u"FONTESUBLINHADO");
    f.Alinhamento = Texto(c, u"ALINHAMENTO").trimmed();
    f.Rotacao = Inteiro(c, u"ROTACAO");
    f.Altura = Real(c, u"ALTURA");
    f.Comprimento = Real(c, u"COMPRIMENTO");
    f.Fonte = Inteiro(c, u"FONTE");
    f.SubTipoFonte = Inteiro(c, u"SUBTIPOFONTE");
    f.Reverso = Flag(c, u"REVERSO");
    f.CodBarrasVisivel = Flag(c, u"CODBARRASVISIVEL");
    f.LarguraBarraLarga = Inteiro(c, u"LARGURABARRALARGA");
    f.LarguraBarraFina = Inteiro(c, u"LARGURABARRAFINA");
    return f;
}

TImagemEtiqueta LeImagem(const TClientDataSet& c) {
    TImagemEtiqueta o;
    o.Pk = Inteiro(c, u"PK");
    o.FkTipoImagem = Inteiro(c, u"FK_TIPOIMAGEM");
    o.FkImagens = Inteiro(c, u"FK_IMAGENS");
    o.Topo = Real(c, u"TOPO");
    o.Esquerda = Real(c, u"ESQUERDA");
    o.Largura = Real(c, u"LARGURA");
    o.Altura = Real(c, u"ALTURA");
    o.EspessuraLinha = Real(c, u"ESPESSURALINHA");
    o.Cor = Texto(c, u"COR").trimmed();
    o.CorBorda = Texto(c, u"CORBORDA").trimmed();
    o.Ordem = Inteiro(c, u"ORDEM");
    // The picture is optional: a row without the column, or with a null in it, leaves the bytes
    // empty instead of failing.
    if (const TField* f = c.FindField(u"IMAGEM"); f && !f->IsNull()) o.Imagem = f->AsBytes();
    return o;
}

// ---------------------------------------------------------------------------------------------
// The server as the source.

class TFonteServidor : public TFonteEtiquetas {
public:
    // The server may be null; the connection is then looked up at each read.
    explicit TFonteServidor(TCvRemoteServer* s) : servidor_(s) {}

    // The layout is a master row whose fields and drawings arrive as nested datasets, so both are
    // read while the master is still open on that row. When no row is found it throws before
    // touching L, and the caller's layout stays as it was.
    void LeLayout(int Pk, TLayoutEtiqueta& L) override {
        TCvClientDataSet cds(u"cdsConfigEtiquetas"_s);
        Liga(cds, u"dspConfigEtiquetas"_s);
        cds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(Pk);
        cds.Open();
        if (!cds.Active() || cds.IsEmpty()) throw Exception(u"Configuracao de Etiqueta não definida."_s);
        // Starts from a blank layout because the loops below append: fields and drawings of an
        // earlier layout would otherwise remain in front of the new ones.
        L = TLayoutEtiqueta{};
        L.Pk = Inteiro(cds, u"PK");
        L.Codigo = Inteiro(cds, u"CODIGO");
        L.Descricao = Texto(cds, u"DESCRICAO");
        L.FkTipoEtiqueta = Inteiro(cds, u"FK_TIPOETIQUETA");
        L.FkPadraoEtiqueta = Inteiro(cds, u"FK_PADRAOETIQUETA");
        L.Altura = Real(cds, u"ALTURA");
        L.Largura = Real(cds, u"LARGURA");
        L.Colunas = Inteiro(cds, u"COLUNAS");
        L.LinhasPorPagina = Inteiro(cds, u"LINHASPORPAGINA");
        L.LinhasPorPolegada = Inteiro(cds, u"LINHASPORPOLEGADA");
        L.Compactado = Flag(cds, u"COMPACTADO");
        L.MargemSuperior = Real(cds, u"MARGEMSUPERIOR");
        L.MargemInferior = Real(cds, u"MARGEMINFERIOR");
        L.MargemEsquerda = Real(cds, u"MARGEMESQUERDA");
        L.PapelCarta = Flag(cds, u"PAPELCARTA");
        L.Temperatura = Inteiro(cds, u"TEMPERATURA");
        L.EspacoEntreCarreiras = Real(cds, u"ESPACOENTRECARREIRAS");
        L.TextoSql = Texto(cds, u"TEXTOSQL");
        L.FkFinalidadeCamposMD = Inteiro(cds, u"FK_FINALIDADECAMPOSMD");
        TCvClientDataSet campos(u"cdsCamposEtiqueta"_s);
        campos.SetDataSetField(cds.FieldByName(u"qCamposEtiqueta"));
        campos.Open();
        for (campos.First(); !campos.Eof(); campos.Next())
            L.Campos.push_back(LeCampo(campos));
        TCvClientDataSet imagens(u"cdsImagensEtiqueta"_s);
        imagens.SetDataSetField(cds.FieldByName(u"QImagensEtiquetas"));
        imagens.Open();
        for (imagens.First(); !imagens.Eof(); imagens.Next())
            L.Imagens.push_back(LeImagem(imagens));
    }

    // An open that raises an error and one that quietly stays closed end in the same message. The
    // caller's list is cleared only after a successful open, so a failure leaves it untouched.
    void LeCamposMD(int FkFinalidade, std::vector<TCampoMDRelatorio>& Campos) override {
        TCvClientDataSet md(u"cdsCamposMD"_s);
        Liga(md, u"dspCamposMDEtiqueta"_s);
        md.Params().CreateParam(ftInteger, u"Pk"_s).SetAsInteger(FkFinalidade);
        try {
            md.Open();
        } catch (const std::exception&) {
            throw Exception(u"cdsCamposMD não pode ser aberto."_s);
        }
        if (!md.Active()) throw Exception(u"cdsCamposMD não pode ser aberto."_s);
        Campos.clear();
        for (md.First(); !md.Eof(); md.Next()) {
            TCampoMDRelatorio c;
            c.Pk = Inteiro(md, u"PK");
            c.NomeCampo = Texto(md, u"NOMECAMPO").trimmed();
            c.FkTipoCampo = Inteiro(md, u"FK_TIPOCAMPO");
            c.TamanhoCaracter = Inteiro(md, u"TAMANHOCARACTER");
            c.NomeTabelaMD = Texto(md, u"NOMETABELAMD").trimmed();
            c.NomeTabelaPai = Texto(md, u"NOMETABELAPAI").trimmed();
            c.NomeFKPai = Texto(md, u"NOMEFKPAI").trimmed();
            Campos.push_back(std::move(c));
        }
    }

    // The record's key is not used here: LeRegistroEtiqueta has already put it into the SQL as a
    // parameter. The dataset is closed first because it is reused for one record after another,
    // each with its own command text.
    void LeDados(int, const QString& Sql, TCvClientDataSet& Dados) override {
        Dados.Close();
        Dados.SetCommandText(Sql);
        Liga(Dados, NomeProviderGenerico);
        Dados.Open();
    }

private:
    void Liga(TCvClientDataSet& ds, const QString& provider) {
        // Without a server of its own: the logged-in connection of the moment.
        ds.SetRemoteServer(servidor_ ? servidor_ : Ambiente ? Ambiente->RemoteServer : nullptr);
        ds.SetProviderName(provider);
    }
    // Not owned: nothing here deletes it, so a server passed in has to outlive this source.
    TCvRemoteServer* servidor_;
};

} // namespace

std::unique_ptr<TFonteEtiquetas> CriaFonteEtiquetasServidor(TCvRemoteServer* Servidor) {
    return std::make_unique<TFonteServidor>(Servidor);
}

// Used by the module's constructor when it is given no source. Being a replaceable function, it
// lets another source be put in place, as long as that happens before the module is created.
std::function<std::unique_ptr<TFonteEtiquetas>()> CriaFonteEtiquetas = [] {
    return CriaFonteEtiquetasServidor(nullptr);
};

// ---------------------------------------------------------------------------------------------
// Rows in memory.

TFonteEtiquetasMemoria::TFonteEtiquetasMemoria(TLayoutEtiqueta Layout, TClientDataSet& Linhas,
                                               std::vector<TCampoMDRelatorio> CamposMD)
    : layout_(std::move(Layout)), camposMD_(std::move(CamposMD)) {
    // One packet per key, made once: a run reads a record per label.
    TClientDataSet um;
    // The packet taken before any record is copied has the columns and no rows. It is kept as the
    // answer for unknown keys.
    Linhas.CopyStructureTo(um);
    um.CreateDataSet();
    vazio_ = um.Data();
    // The work dataset is emptied before each copy so that every packet holds exactly one record.
    // Rows with the same PK overwrite each other and the last one read stays. The caller's dataset
    // is left at its end.
    for (Linhas.First(); !Linhas.Eof(); Linhas.Next()) {
        um.EmptyDataSet();
        Linhas.CopyRecordTo(um);
        registros_[Linhas.FieldByName(u"PK")->AsInteger()] = um.Data();
    }
}

// This source holds a single layout; asking for another key fails with the same message as a
// missing row on the server.
void TFonteEtiquetasMemoria::LeLayout(int Pk, TLayoutEtiqueta& Layout) {
    if (Pk != layout_.Pk) throw Exception(u"Configuracao de Etiqueta não definida."_s);
    Layout = layout_;
}

void TFonteEtiquetasMemoria::LeCamposMD(int, std::vector<TCampoMDRelatorio>& Campos) {
    Campos = camposMD_;
}

// The SQL is not executed, only recorded on request; the record is found by its key alone. An
// unknown key gives an empty dataset with the right columns, as a query without results would.
void TFonteEtiquetasMemoria::LeDados(int PkRegistro, const QString& Sql, TCvClientDataSet& Dados) {
    if (GuardaSqls) Sqls.append(Sql);
    const auto it = registros_.find(PkRegistro);
    Dados.SetData(it == registros_.end() ? vazio_ : it->second);
}

// ---------------------------------------------------------------------------------------------
// Text pages and graphic geometry.

std::vector<TLinhaBufferEtiqueta>
MontaPaginaEtiquetasTexto(const TLayoutEtiqueta& L, int TotalRegistros, int& Registro, int& EtiquetasSaltar,
                          const std::function<QString(const TCampoEtiqueta&, int)>& Valor) {
    // Builds one page and moves Registro and EtiquetasSaltar forward through their references, so
    // the next call continues where this one stopped. If not even one label fits the page height,
    // neither moves, which is how the caller notices it.
    std::vector<TLinhaBufferEtiqueta> b;
    const int altura = Inteiro(L.Altura), largura = Inteiro(L.Largura);
    const int ultimaLinha = L.LinhasPorPagina - Inteiro(L.MargemInferior);
    int inicio = Inteiro(L.MargemSuperior) + 1;
    bool fim = Registro >= TotalRegistros;
    while (!fim && ultimaLinha >= inicio + altura - 1) {
        for (int i = 1; i <= L.Colunas && !fim; ++i) {
            // Positions already used on the sheet are taken before the first record. Such a
            // position gets blank texts without calling Valor and uses up a column, but no record.
            const bool branca = EtiquetasSaltar > 0;
            for (const TCampoEtiqueta& c : L.Campos)
                b.push_back({Inteiro(c.Linha) + inicio - 1, (i - 1) * largura + Inteiro(c.Coluna),
                             branca ? QString() : TiraAcento(Valor(c, Registro))});
            // Keeps the label's full height when its last lines are empty.
            b.push_back({inicio + altura - 1, 0, QString()});
            if (branca) {
                --EtiquetasSaltar;
                continue;
            }
            // The last record ends both loops, so the remaining columns of its row produce
            // nothing.
            if (++Registro >= TotalRegistros) fim = true;
        }
        inicio += altura;
    }
    // The lines were gathered label by label, while the page is printed from top to bottom and
    // left to right across neighbouring labels. The stable sort keeps the layout's order for two
    // texts at the same position.
    std::stable_sort(b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.Linha != y.Linha ? x.Linha < y.Linha : x.Coluna < y.Coluna;
    });
    return b;
}

// Turns the layout into page, region and band sizes. The left margin is taken from both sides and
// the top margin from both ends, so a page 210 wide with a left margin of 5 leaves a region of
// 200.
TGeometriaEtiquetas GeometriaEtiquetas(const TLayoutEtiqueta& L, bool EtiquetaPorPagina, bool Driver8) {
    TGeometriaEtiquetas g;
    const QSizeF papel = TCvRaveEtiquetas::TamanhoPapel(L.PapelCarta, EtiquetaPorPagina, L.Altura, Driver8);
    g.LarguraPagina = papel.width();
    g.AlturaPagina = papel.height();
    g.RegiaoEsquerda = L.MargemEsquerda;
    g.RegiaoTopo = L.MargemSuperior;
    g.RegiaoLargura = g.LarguraPagina - 2 * L.MargemEsquerda;
    g.RegiaoAltura = g.AlturaPagina - 2 * L.MargemSuperior;
    if (EtiquetaPorPagina)
        g.LarguraBanda = L.Largura;
    else if (L.Colunas >= 2 && L.Largura * L.Colunas < g.RegiaoLargura) {
        // The free width is shared among the gaps between columns: three labels of 60 in a region
        // of 200 leave 20 for two gaps, 10 each. At least two columns are required here, which
        // keeps the divisor above zero. Labels that fill or exceed the region leave band width and
        // gap at their defaults.
        g.LarguraBanda = L.Largura;
        g.EspacoColunas = (g.RegiaoLargura - L.Largura * L.Colunas) / (L.Colunas - 1);
    }
    return g;
}

// ---------------------------------------------------------------------------------------------
// The module.

TDMGeradorEtiquetas::TDMGeradorEtiquetas(QObject* Owner, std::unique_ptr<TFonteEtiquetas> Fonte)
    : QObject(Owner), fonte_(Fonte ? std::move(Fonte) : CriaFonteEtiquetas()) {
    // The values set from here on are the normal job, used for text and graphic labels.
    // DefineConfiguracao replaces many of them for label printers and must be able to return to
    // them.
    setObjectName(u"DMGeradorEtiquetas"_s);
    RelGerador = new TCvRelatorio(this);
    RelGerador->setObjectName(u"RelGerador"_s);
    RelGerador->LinhaRodape = 64;
    RelGerador->LinhasAReservar = 1;
    RelGerador->Copias = 1;
    RelGerador->Relatorio132Colunas = true;
    RelGerador->PermiteIntervalo = true;
    RelGerador->PermiteCopias = true;
    RelGerador->PermiteCompactar = true;
    RelGerador->UsaTelaConfiguracao = true;
    RelGerador->ForcaEjectFimRelatorio = true;
    RelGerador->Compacta = true;
    RelGerador->NomeFilaImpressao = u"Impressão de Etiquetas"_s;
    RelGerador->CabecalhoPadrao = false;
    RelGerador->RodapePadrao = false;
    // The engine calls back into this object through both functions. They capture this, which
    // holds because the report is its child and is destroyed with it.
    RelGerador->RotinaImpressao = [this] { RotinaImpressao(); };
    RelGerador->OnAfterReset = [this] { DepoisReset(); };
    CvInterpretador = new TCvInterpretador(this);
    CvInterpretador->setObjectName(u"CvInterpretador"_s);
    cdsLeDadosEtiqueta = std::make_unique<TCvClientDataSet>(u"cdsLeDadosEtiqueta"_s, this);
    cdsEtiquetasImprimir = std::make_unique<TClientDataSet>(u"cdsEtiquetasImprimir"_s);
    cdsBufferGrafica = std::make_unique<TClientDataSet>(u"cdsBufferGrafica"_s);
    // Has to follow the settings above: what it stores here is what RestauraJob later brings back.
    GuardaJob();
}

TDMGeradorEtiquetas::~TDMGeradorEtiquetas() = default;

// The values are matched by position, so their order must follow the members of job_. Most
// neighbours are flags, and two swapped ones would still compile. A setting added here also needs
// its line in RestauraJob.
void TDMGeradorEtiquetas::GuardaJob() {
    const TCvRelatorio& r = *RelGerador;
    job_ = {r.CabecalhoPadrao,
            r.RodapePadrao,
            r.Compacta,
            r.ForcaEjectFimRelatorio,
            r.PermiteIntervalo,
            r.PermiteCopias,
            r.PermiteCompactar,
            r.SomenteEmail,
            r.ImpressaoObrigatoria,
            r.ImprimeApenasSelecao,
            r.EnviaCodigosImpressora,
            r.LinhaInicialCabecalho,
            r.LinhaRodape,
            r.Copias};
}

// The same report object serves every layout, so a text or graphic layout chosen after a
// label-printer one would keep that one's settings without this. Copies also return to their
// initial number.
void TDMGeradorEtiquetas::RestauraJob() {
    TCvRelatorio& r = *RelGerador;
    r.CabecalhoPadrao = job_.CabecalhoPadrao;
    r.RodapePadrao = job_.RodapePadrao;
    r.Compacta = job_.Compacta;
    r.ForcaEjectFimRelatorio = job_.ForcaEjectFimRelatorio;
    r.PermiteIntervalo = job_.PermiteIntervalo;
    r.PermiteCopias = job_.PermiteCopias;
    r.PermiteCompactar = job_.PermiteCompactar;
    r.SomenteEmail = job_.SomenteEmail;
    r.ImpressaoObrigatoria = job_.ImpressaoObrigatoria;
    r.ImprimeApenasSelecao = job_.ImprimeApenasSelecao;
    r.EnviaCodigosImpressora = job_.EnviaCodigosImpressora;
    r.LinhaInicialCabecalho = job_.LinhaInicialCabecalho;
    r.LinhaRodape = job_.LinhaRodape;
    r.Copias = job_.Copias;
}

// The start of a run: nothing of an earlier one (a run that failed before its print cleared them)
// reaches this one: its parameters, its order and its labels are its own.
void TDMGeradorEtiquetas::DefineConfiguracao(int Pk) {
    Parametros.clear();
    CamposOrdenacao.clear();
    UltimoPkLido = 0;
    chaveSqlMontado_.clear();
    // Stays zero until the new layout has passed its checks, so after a failed load
    // AdicionaEtiqueta refuses labels instead of using half a configuration.
    PkConfiguracao = 0;
    // The list of referenced columns is otherwise checked only against the order fields, so a
    // change of layout has to invalidate it here.
    referenciadosValidos_ = false;
    fonte_->LeLayout(Pk, Layout);
    // A layout that cannot place a label would loop without end or divide by zero.
    if (Layout.Colunas < 1) throw Exception(u"Quantidade de colunas da etiqueta inválida."_s);
    // Tested after the conversion to whole lines, because that is the step the text page advances
    // by. Graphic and label-printer layouts do not step by whole lines and are not held to it.
    if (Layout.FkPadraoEtiqueta == PadraoTexto && Inteiro(Layout.Altura) < 1)
        throw Exception(u"Altura da etiqueta inválida."_s);
    PkConfiguracao = Pk;
    // Drawings are inserted in the sequence of this list, so the lowest Ordem comes first; equal
    // values keep the order they were read in.
    std::stable_sort(Layout.Imagens.begin(), Layout.Imagens.end(),
                     [](const auto& a, const auto& b) { return a.Ordem < b.Ordem; });
    RelGerador->NomeFilaImpressao = Layout.Descricao;
    CvPrinter()->TipoDocumento = 0;
    const int padrao = Layout.FkPadraoEtiqueta;
    if (padrao == PadraoEltron || padrao == PadraoDatamax) {
        TCvRelatorio& r = *RelGerador;
        // A label printer receives command text, not pages with lines, so headers, footers,
        // compression, the final eject and the print options are all switched off. One copy is
        // enough because the quantity travels with each row.
        r.CabecalhoPadrao = r.RodapePadrao = r.Compacta = r.ForcaEjectFimRelatorio = false;
        r.PermiteIntervalo = r.PermiteCopias = r.PermiteCompactar = false;
        r.SomenteEmail = r.ImpressaoObrigatoria = r.ImprimeApenasSelecao = false;
        r.EnviaCodigosImpressora = false;
        r.LinhaInicialCabecalho = 0;
        r.LinhaRodape = 65000;
        r.Copias = 1;
    } else {
        RestauraJob();
        if (padrao == PadraoGrafico) CvPrinter()->TipoDocumento = 8;
    }
    // A closed dataset tells AdicionaEtiqueta to build the structure again. The old definitions
    // are removed as well, since another layout may select other columns.
    cdsEtiquetasImprimir->Close();
    cdsEtiquetasImprimir->FieldDefs().clear();
    cdsBufferGrafica->Close();
    cdsBufferGrafica->FieldDefs().clear();
}

// Lists, in capitals and without repeats, the columns named by the order, the fields and the
// expressions; the SELECT is cut down to them. The result is kept, because it holds until the
// layout or the order changes.
QStringList TDMGeradorEtiquetas::CamposReferenciados() const {
    if (referenciadosValidos_ && ordenacaoReferenciados_ == CamposOrdenacao) return referenciados_;
    QStringList nomes;
    const auto acrescenta = [&nomes](const QString& n) {
        const QString t = n.trimmed().toUpper();
        if (!t.isEmpty()) nomes.append(t);
    };
    if (!Vazio(CamposOrdenacao)) {
        // The order goes in whole and then in parts: "A;B" gives "A;B", "A" and "B". With a single
        // field both are the same name, and the repeat is removed at the end.
        acrescenta(CamposOrdenacao);
        for (const QString& p : CamposOrdenacao.split(u';'))
            acrescenta(p);
    }
    for (const TCampoEtiqueta& c : Layout.Campos) {
        if (!Vazio(c.Campo)) {
            acrescenta(c.Campo);
        } else if (!Vazio(c.Expressao)) {
            QStringList ids;
            CvInterpretador->ListaCampos(c.Expressao, ids);
            for (const QString& i : std::as_const(ids))
                acrescenta(i);
        }
    }
    nomes.sort();
    nomes.removeDuplicates();
    ordenacaoReferenciados_ = CamposOrdenacao;
    referenciados_ = nomes;
    referenciadosValidos_ = true;
    return nomes;
}

// The text passed last is the message for a layout that references no column at all.
QString TDMGeradorEtiquetas::MontaSqlEtiqueta(const QString& Sql,
                                              const std::vector<TCampoMDRelatorio>& CamposMD) const {
    return RecortaCamposSelect(Sql, CamposReferenciados(), CamposMD,
                               u"Nenhum campo referenciado na configuração desta etiqueta."_s);
}

void TDMGeradorEtiquetas::LeRegistroEtiqueta(int PkRegistro) {
    UltimoPkLido = PkRegistro;
    // the SELECT is cut once per layout and order; each record only replaces its parameters
    const QString chave = QString::number(Layout.Pk) + QLatin1Char('|') +
                          QString::number(Layout.FkFinalidadeCamposMD) + QLatin1Char('|') + CamposOrdenacao +
                          QLatin1Char('|') + Layout.TextoSql;
    // The order is part of the key because its fields must be among the selected columns. The key
    // is stored only as the last step, so a failure while reading the columns or cutting the
    // SELECT makes the next record try again.
    if (chave != chaveSqlMontado_) {
        camposMD_.clear();
        fonte_->LeCamposMD(Layout.FkFinalidadeCamposMD, camposMD_);
        sqlMontado_ = MontaSqlEtiqueta(Layout.TextoSql, camposMD_);
        chaveSqlMontado_ = chave;
    }
    const QStringList salvos = Parametros;
    // The record's key is a parameter for this read only; record 45 adds "iPk=45". The guard puts
    // the caller's list back even when the read throws, otherwise the list would gain one more key
    // with each record.
    const auto restaura = qScopeGuard([&] { Parametros = salvos; });
    Parametros.append(u"iPk="_s + QString::number(PkRegistro));
    // The parameters are replaced in a copy, because the cut SELECT must keep its placeholders for
    // the next record.
    QString sql = sqlMontado_;
    bool vazio = false;
    try {
        if (!SubstituiParametros(sql, Parametros, vazio)) throw Exception(u"Sql não pode ser executado."_s);
    } catch (const Exception&) {
        throw Exception(u"Sql não pode ser executado."_s);
    }
    fonte_->LeDados(PkRegistro, sql, *cdsLeDadosEtiqueta);
}

// Several calls in a row for the same record query it once, since its data stays in
// cdsLeDadosEtiqueta. Calculated values then replace columns of the row just written.
void TDMGeradorEtiquetas::AdicionaEtiqueta(int PkRegistro, int Quantidade,
                                           const std::vector<TCampoCalculado>& CamposCalculados) {
    if (PkConfiguracao == 0) throw Exception(u"Configuracao de Etiqueta não definida."_s);
    if (PkRegistro != UltimoPkLido) LeRegistroEtiqueta(PkRegistro);
    TClientDataSet& e = *cdsEtiquetasImprimir;
    TCvClientDataSet& d = *cdsLeDadosEtiqueta;
    // The first label of a run fixes the structure: the query's columns plus the quantity.
    // Required and read-only marks are dropped because nulls are copied and calculated values
    // written into these columns.
    if (!e.Active()) {
        d.CopyStructureTo(e);
        for (TFieldDef& f : e.FieldDefs()) {
            f.Required = false;
            f.ReadOnly = false;
        }
        TFieldDef q;
        q.Name = CampoQuantidade;
        q.DataType = ftInteger;
        e.FieldDefs().push_back(q);
        e.CreateDataSet();
        // These rows only feed the print and are not sent back as changes, so no change log is
        // kept for them.
        e.SetLogChanges(false);
    }
    // Values are copied by position. The quantity column comes last and has no counterpart in the
    // query, so taking the smaller count stops the loop before it.
    const int n = std::min(d.FieldCount(), e.FieldCount());
    const auto copia = [&] {
        e.Append();
        for (int i = 0; i < n; ++i) {
            if (d.Fields(i)->IsNull())
                e.Fields(i)->Clear();
            else
                e.Fields(i)->SetValue(d.Fields(i)->Value());
        }
    };
    // For a quantity of 5, a label printer gets one row holding 5 and repeats the label itself;
    // the other standards get five equal rows, one per label.
    const int padrao = Layout.FkPadraoEtiqueta;
    if (padrao == PadraoEltron || padrao == PadraoDatamax) {
        copia();
        e.FieldByName(CampoQuantidade)->SetAsInteger(Quantidade);
        e.Post();
    } else {
        for (int i = 0; i < Quantidade; ++i) {
            copia();
            e.Post();
        }
    }
    // A quantity of zero can leave the dataset empty, and then there is no row to edit.
    if (CamposCalculados.empty() || e.IsEmpty()) return;
    e.Edit();
    // A calculated field whose name is not among the selected columns is skipped without an error,
    // so one list can serve layouts that show different columns.
    for (const TCampoCalculado& c : CamposCalculados)
        if (TField* f = e.FindField(c.Campo)) f->SetValue(c.Valor);
    e.Post();
}

// The width counts the integer digits, the decimals and the decimal point: 5 and 2 give 5 + 2 + 1
// = 8. With no integer digits set, 16 are assumed. The thousands separator takes precedence over
// leading zeros, and the cut applies to the formatted text, so its positions count any padding
// too.
QString TDMGeradorEtiquetas::FormataNumero(long double Valor, const TCampoEtiqueta& f) {
    const int w = (f.Inteiros != 0 ? f.Inteiros : 16) + f.Decimais + (f.Decimais > 0 ? 1 : 0);
    QString t;
    if (f.SeparadorMilhar)
        t = StrPicture(Valor, w, f.Decimais);
    else if (f.ZerosAEsquerda)
        t = StrZero(Valor, w, f.Decimais);
    else
        t = StrNumero(Valor, w, f.Decimais, true);
    return Corte(t, f);
}

// The type tests run in this order and the first match decides. A null date prints nothing, while
// a null time counts as zero and prints 00:00:00. Types that match no test give an empty text.
QString TDMGeradorEtiquetas::FormataCampo(const TField* Campo, const TCampoEtiqueta& f) {
    long double valor = 0;
    if (EhCampoNumerico(Campo, valor)) return FormataNumero(valor, f);
    if (EhCampoTexto(Campo)) return Corte(Campo->AsString(), f);
    if (EhCampoData(Campo))
        return Campo->IsNull() ? QString() : DataToStr(Campo->AsDateTime(), f.Ano4Digitos);
    if (EhCampoHora(Campo) || EhCampoDataHora(Campo)) {
        const TDateTime v = Campo->IsNull() ? 0 : Campo->AsDateTime();
        // A date-time with a day part prints as a date alone; only when the day is zero does it go
        // on to print its time.
        if (EhCampoDataHora(Campo) && !EhCampoHora(Campo) && Trunca(v) != 0)
            return DataToStr(v, f.Ano4Digitos);
        // The fraction of a day becomes milliseconds, rounded: 0.75 gives 64800000, or 18:00:00. A
        // fraction just below 1 can round up to a full day, which QTime does not accept, so the
        // remainder takes it back to midnight.
        const double fracao = double(v - Trunca(v));
        return QTime::fromMSecsSinceStartOfDay(int(fracao * 86400000.0 + 0.5) % 86400000)
            .toString(u"hh:mm:ss"_s);
    }
    return QString();
}

// Columns of the current row come first, so a column of the same name would hide the label number
// or the total. An unknown name leaves Valor as it was received.
void TDMGeradorEtiquetas::PegaValor(const QString& Nome, QString& Valor) {
    if (TCvInterpretador::ValorCampo(Nome, cdsEtiquetasImprimir.get(), Valor)) return;
    const QString n = Nome.trimmed().toUpper();
    if (n == NumeroEtiqueta)
        Valor = QString::number(numeroEtiqueta_);
    else if (n == TotalEtiquetas)
        Valor = QString::number(totalEtiquetas_);
}

// The evaluated text decides its own format: quoted results lose their quotes and are cut, numeric
// ones take the field's number format, and the rest is cut as it stands.
QString TDMGeradorEtiquetas::FormataExpressao(const TCampoEtiqueta& f) {
    QString r;
    CvInterpretador->Interpreta(f.Expressao, r, [this](const QString& n, QString& v) { PegaValor(n, v); });
    if (TCvInterpretador::EhExpressaoCaractere(r)) return Corte(TCvInterpretador::RetiraAspas(r), f);
    if (TCvInterpretador::EhExpressaoNumerica(r, false)) {
        // A result that looks numeric but cannot be converted is not an error; it falls through
        // and prints as text.
        try {
            return FormataNumero(StrToNumerico(r), f);
        } catch (const Exception&) {
        }
    }
    return Corte(r, f);
}

// A field may have several contents filled in, and the standard decides which wins. Graphic labels
// take the fixed text, then the column, then the expression; the others take the expression, then
// the column, then the fixed text.
QString TDMGeradorEtiquetas::ValorItem(const TCampoEtiqueta& f) {
    const auto coluna = [&] { return FormataCampo(cdsEtiquetasImprimir->FieldByName(f.Campo), f); };
    const int padrao = Layout.FkPadraoEtiqueta;
    if (padrao == PadraoGrafico) {
        if (!f.TextoFixo.isEmpty()) return f.TextoFixo;
        if (!f.Campo.isEmpty()) return coluna();
        return f.Expressao.isEmpty() ? QString() : FormataExpressao(f);
    }
    if (!f.Expressao.isEmpty()) {
        // Expressions for label printers skip FormataExpressao, so the field's digits, separators
        // and cut positions do not apply to them.
        if (padrao == PadraoEltron || padrao == PadraoDatamax) {
            // The printer's records hold text: a number or a date is refused by name.
            QString r;
            CvInterpretador->Interpreta(f.Expressao, r,
                                        [this](const QString& n, QString& v) { PegaValor(n, v); });
            return TCvInterpretador::RetiraAspas(r);
        }
        return FormataExpressao(f);
    }
    if (!f.Campo.isEmpty()) return coluna();
    return f.TextoFixo;
}

// A plain search for the name inside the expressions, ignoring case; a longer identifier that
// contains it counts as well.
bool TDMGeradorEtiquetas::UsaNumeroEtiqueta() const {
    for (const TCampoEtiqueta& c : Layout.Campos)
        if (c.Expressao.contains(NumeroEtiqueta, Qt::CaseInsensitive)) return true;
    return false;
}

// Sorting is done through the dataset's index once all labels are in, so label numbers follow the
// printed order and not the order in which they were added.
void TDMGeradorEtiquetas::OrdenaEtiquetas() {
    cdsEtiquetasImprimir->SetIndexFieldNames(CamposOrdenacao);
    cdsEtiquetasImprimir->First();
}

void TDMGeradorEtiquetas::ImprimeEtiquetasTexto() {
    TClientDataSet& e = *cdsEtiquetasImprimir;
    // A closed dataset means no label was added in this run, so there is nothing to print.
    if (!e.Active()) return;
    OrdenaEtiquetas();
    const int total = e.RecordCount();
    totalEtiquetas_ = total;
    int registro = 0;
    TCvPrinter* p = CvPrinter();
    const auto valor = [&](const TCampoEtiqueta& c, int r) {
        // Records are counted from 0 in the page and from 1 in the dataset. This is called for
        // each field of a label, so the cursor moves only when the record changes.
        if (e.RecNo() != r + 1) e.SetRecNo(r + 1);
        numeroEtiqueta_ = r + 1;
        return ValorItem(c);
    };
    while (registro < total) {
        const int antes = registro;
        const int saltarAntes = EtiquetasSaltar;
        for (const TLinhaBufferEtiqueta& l :
             MontaPaginaEtiquetasTexto(Layout, total, registro, EtiquetasSaltar, valor))
            p->Imprime(l.Linha, l.Coluna, false, l.Texto);
        // A page of skipped positions only is a page like any other; only a page that takes
        // neither a label nor a skipped position would repeat without end.
        if (registro == antes && EtiquetasSaltar == saltarAntes)
            throw Exception(u"A etiqueta não cabe na página."_s);
        // Cancelling is tested between pages, so the page under way is still sent in full.
        if (Ambiente && Ambiente->ImpressaoCancelada) break;
    }
}

void TDMGeradorEtiquetas::GeraComandosImpressora(const std::function<void(const QString&)>& Envia) {
    TClientDataSet& e = *cdsEtiquetasImprimir;
    if (!e.Active()) return;
    OrdenaEtiquetas();
    // A row stands for several labels, so the total is the sum of the quantities: rows of 3 and 2
    // make 5. It needs a pass of its own because the first label may already print the total.
    totalEtiquetas_ = 0;
    for (e.First(); !e.Eof(); e.Next())
        totalEtiquetas_ += e.FieldByName(CampoQuantidade)->AsInteger();
    TComandosEtiquetas g(Layout, Envia);
    // Set before the first row is added: when a label prints its own number, equal labels of one
    // row no longer have equal contents.
    g.NumeraCadaEtiqueta = UsaNumeroEtiqueta();
    const TField* qtde = e.FieldByName(CampoQuantidade);
    const auto valor = [&](const TCampoEtiqueta& c) {
        // The number comes from the command generator and not from the row, since one row can
        // cover several numbers.
        numeroEtiqueta_ = g.NumeroEtiqueta();
        return ValorItem(c);
    };
    for (e.First(); !e.Eof(); e.Next())
        g.Adiciona(qtde->AsInteger(), valor);
    g.Finaliza();
}

// Sizes the page, region and band, fills a buffer with the finished texts, and then places
// drawings and fields. The items find their content by the buffer's column names, so the naming
// has to be the same in all three places that build it.
void TDMGeradorEtiquetas::MontaEtiquetasGraficas(bool EtiquetaPorPagina, bool Driver8) {
    TCvRaveEtiquetas* r = CvRaveEtiquetas();
    TPaginaEtiquetas* pagina = r->PegaPagina();
    if (!pagina) throw Exception(u"Página não localizada."_s);
    TRegiaoEtiquetas* regiao = r->PegaRegiao();
    if (!regiao) throw Exception(u"Região não localizada."_s);
    TBandaEtiquetas* banda = r->PegaBanda();
    if (!banda) throw Exception(u"DataBand não localizada."_s);
    r->DefinePapel(Layout.PapelCarta, EtiquetaPorPagina, Layout.Altura, Driver8);
    const TGeometriaEtiquetas g = GeometriaEtiquetas(Layout, EtiquetaPorPagina, Driver8);
    pagina->Largura = g.LarguraPagina;
    pagina->Altura = g.AlturaPagina;
    regiao->Esquerda = g.RegiaoEsquerda;
    regiao->Topo = g.RegiaoTopo;
    regiao->Largura = g.RegiaoLargura;
    regiao->Altura = g.RegiaoAltura;
    banda->Colunas = Layout.Colunas;
    banda->Altura = Layout.Altura;
    banda->Largura = g.LarguraBanda;
    banda->EspacoColunas = g.EspacoColunas;

    TClientDataSet& b = *cdsBufferGrafica;
    b.Close();
    b.FieldDefs().clear();
    TFieldDef pk;
    pk.Name = u"PK"_s;
    pk.DataType = ftInteger;
    b.FieldDefs().push_back(pk);
    for (const TCampoEtiqueta& c : Layout.Campos) {
        TFieldDef d;
        d.Name = u"Campo"_s + QString::number(c.Pk);
        // A PDF417 symbol is stored as a picture, hence the blob; every other field is stored as
        // text of up to 1000 characters.
        d.DataType = c.FkFormatoImpressaoCampo == FormatoPdf417 ? ftBlob : ftString;
        d.Size = d.DataType == ftString ? 1000 : 0;
        b.FieldDefs().push_back(d);
    }
    b.CreateDataSet();
    b.SetLogChanges(false);
    // Empty rows at the front push the first label past the positions already used on the sheet.
    // With one label per page there is no partly used sheet, so nothing is skipped.
    if (!EtiquetaPorPagina)
        for (int i = 0; i < EtiquetasSaltar; ++i) {
            b.Append();
            b.Post();
        }
    TClientDataSet& e = *cdsEtiquetasImprimir;
    if (e.Active()) {
        OrdenaEtiquetas();
        totalEtiquetas_ = e.RecordCount();
        int numero = 0;
        for (e.First(); !e.Eof(); e.Next()) {
            // Set before the fields are evaluated, because their expressions may ask PegaValor for
            // it.
            numeroEtiqueta_ = ++numero;
            b.Append();
            b.FieldByName(u"PK")->SetAsInteger(numero);
            for (const TCampoEtiqueta& c : Layout.Campos) {
                TField* f = b.FieldByName(u"Campo"_s + QString::number(c.Pk));
                const QString v = ValorItem(c);
                if (c.FkFormatoImpressaoCampo == FormatoPdf417) {
                    // The symbol is drawn here with its rotation already applied, since the item
                    // that later shows the picture takes no rotation.
                    QByteArray png;
                    QBuffer buf(&png);
                    buf.open(QIODevice::WriteOnly);
                    ImagemPdf417(v, c.Rotacao).save(&buf, "PNG");
                    f->SetAsBytes(png);
                } else {
                    f->SetAsString(v);
                }
            }
            b.Post();
        }
    }
    b.First();
    banda->Colunas = Layout.Colunas;
    // The view keeps a pointer to this buffer, so the buffer must stay open while the engine
    // prints; Imprime closes it only after the run.
    r->PegaDataView()->Dados = &b;

    for (const TImagemEtiqueta& o : Layout.Imagens) {
        const int cor = StrToCor(o.Cor), borda = StrToCor(o.CorBorda), esp = Inteiro(o.EspessuraLinha);
        const QString nome = u"Imagem"_s + QString::number(o.Pk);
        switch (o.FkTipoImagem) {
        case 1:
            r->InsereImagem(QImage::fromData(o.Imagem), o.Esquerda, o.Topo, o.Largura, o.Altura);
            break;
        case 2:
            r->InsereLinhaDiagonal(nome, cor, o.Esquerda, o.Topo, o.Largura, o.Altura, esp);
            break;
        case 3:
            r->InsereLinhaHorizontal(nome, cor, o.Esquerda, o.Topo, o.Largura, esp);
            break;
        case 4:
            r->InsereLinhaVertical(nome, cor, o.Esquerda, o.Topo, o.Altura, esp);
            break;
        case 5:
            // A square has one size, the height: with height 20 and width 50 it is drawn 20 by 20.
            // The circle below does the same.
            r->InsereRetangulo(nome, cor, o.Esquerda, o.Topo, o.Altura, o.Altura, esp, borda);
            break;
        case 6:
            r->InsereRetangulo(nome, cor, o.Esquerda, o.Topo, o.Largura, o.Altura, esp, borda);
            break;
        case 7:
            r->InsereElipse(nome, cor, o.Esquerda, o.Topo, o.Altura, o.Altura, esp, borda);
            break;
        case 8:
            r->InsereElipse(nome, cor, o.Esquerda, o.Topo, o.Largura, o.Altura, esp, borda);
            break;
        // An unknown kind of drawing is left out and the label still prints.
        default:
            break;
        }
    }
    for (const TCampoEtiqueta& c : Layout.Campos) {
        const QString campo = u"Campo"_s + QString::number(c.Pk);
        const int estilo = (c.FonteNegrito ? fsNegrito : 0) | (c.FonteItalico ? fsItalico : 0) |
                           (c.FonteSublinhado ? fsSublinhado : 0);
        const int cor = StrToCor(c.CorFonte);
        switch (c.FkFormatoImpressaoCampo) {
        case FormatoMemo:
            // The column name is passed twice, once as the name of the item and once as the buffer
            // column it shows.
            r->InsereMemo(c.Rotacao, campo, c.Coluna, c.Linha, c.Comprimento, c.Altura, campo, c.NomeFonte,
                          cor, c.TamanhoFonte, c.Alinhamento, estilo);
            break;
        case FormatoEAN:
        case FormatoUPC:
        case FormatoCode39:
        case FormatoCode128:
        case FormatoI2of5:
        case FormatoPostNet: {
            using TInsere = TItemPagina* (TCvRaveEtiquetas::*)(int, const QString&, double, double, double,
                                                               double, const QString&, const QString&, int,
                                                               double, const QString&, int);
            // Indexed by the distance from FormatoEAN, which is entry 0. The six barcode formats
            // must therefore have consecutive values in the order of this table, and a new one
            // needs both a case label and an entry at its place.
            static const TInsere insere[] = {
                &TCvRaveEtiquetas::InsereCodigoBarrasEAN,    &TCvRaveEtiquetas::InsereCodigoBarrasUPC,
                &TCvRaveEtiquetas::InsereCodigoBarrasCode39, &TCvRaveEtiquetas::InsereCodigoBarrasCode128,
                &TCvRaveEtiquetas::InsereCodigoBarrasI2of5,  &TCvRaveEtiquetas::InsereCodigoBarrasPostNet};
            (r->*insere[c.FkFormatoImpressaoCampo - FormatoEAN])(c.Rotacao, campo, c.Coluna, c.Linha,
                                                                 c.Comprimento, c.Altura, campo, c.NomeFonte,
                                                                 cor, c.TamanhoFonte, c.Alinhamento, estilo);
            break;
        }
        case FormatoPdf417:
            r->InsereImagemCampo(campo, campo, c.Coluna, c.Linha, c.Comprimento, c.Altura);
            break;
        // Formats not handled above, including an unset one, print as plain text.
        default:
            r->InsereTexto(c.Rotacao, campo, c.Coluna, c.Linha, c.Comprimento, c.Altura, campo, c.NomeFonte,
                           cor, c.TamanhoFonte, c.Alinhamento, estilo);
            break;
        }
    }
}

void TDMGeradorEtiquetas::RotinaImpressao() {
    switch (Layout.FkPadraoEtiqueta) {
    case PadraoTexto:
        ImprimeEtiquetasTexto();
        break;
    case PadraoGrafico: {
        TCvPrinter* p = CvPrinter();
        const bool driver8 = p->DriverImpressora == 8;
        // One label per page applies only when driver 8 really prints. Files, previews and e-mail
        // get the normal sheet with its columns.
        const bool porPagina =
            driver8 && !p->SaidaArquivo && !p->Visualizar && !p->SaidaEmail && p->NomeArquivo.isEmpty();
        MontaEtiquetasGraficas(porPagina, driver8);
        break;
    }
    default:
        // Each piece of command text is written at the origin, and the position is put back
        // afterwards, so the next piece does not start from where the last one ended.
        GeraComandosImpressora([this](const QString& t) {
            TCvPrinter* p = CvPrinter();
            p->DefinePosicao(0, 0);
            p->Imprime(0, 0, false, t);
            p->DefinePosicao(0, 0);
            RelGerador->ContinuacaoImpressao = true;
        });
        break;
    }
}

// The engine calls this after a printer reset, so the text layout's own line spacing and
// compression are set again. A spacing other than 6 lines per inch is treated as 8.
void TDMGeradorEtiquetas::DepoisReset() {
    if (Layout.FkPadraoEtiqueta != PadraoTexto) return;
    TCvPrinter* p = CvPrinter();
    if (Layout.LinhasPorPolegada == 6)
        p->SeisLinhasPorPolegada();
    else
        p->OitoLinhasPorPolegada();
    RelGerador->Relatorio132Colunas = true;
    RelGerador->Compacta = Layout.Compactado;
}

bool TDMGeradorEtiquetas::Imprime(bool LimpaAoFinal) {
    TCvPrinter* p = CvPrinter();
    // Remembered before the run because sending label-printer commands switches the flag on; the
    // guard below needs the value from before.
    const bool continuacao = RelGerador->ContinuacaoImpressao;
    // A new job forgets the printer and file of an earlier one. A continued job keeps them, and a
    // graphic layout only sets its document type again.
    if (!continuacao) {
        p->NomeImpressora.clear();
        RelGerador->NomeArquivo.clear();
    } else if (Layout.FkPadraoEtiqueta == PadraoGrafico) {
        p->TipoDocumento = 8;
    }
    // Runs on success, on cancelling and on an exception alike. The flag is put back before it is
    // tested, so the document type returns to 0 unless the caller itself had asked for a continued
    // job.
    const auto depois = qScopeGuard([&] {
        Parametros.clear();
        // A label-printer run goes on as one job only until its end: the next run asks again.
        RelGerador->ContinuacaoImpressao = continuacao;
        if (!RelGerador->ContinuacaoImpressao) p->TipoDocumento = 0;
        // Without this cleaning the labels stay in place, and a further Imprime can print them
        // again.
        if (LimpaAoFinal) {
            cdsEtiquetasImprimir->Close();
            cdsEtiquetasImprimir->FieldDefs().clear();
            cdsBufferGrafica->Close();
            cdsBufferGrafica->FieldDefs().clear();
        }
    });
    return RelGerador->Executa();
}

// The shared module is created at the first call and belongs to the application object, which
// deletes it at the end. The first call must come after the application exists, or the module has
// no owner.
TDMGeradorEtiquetas* DMGeradorEtiquetas() {
    static TDMGeradorEtiquetas* g = nullptr;
    if (!g) g = new TDMGeradorEtiquetas(QCoreApplication::instance());
    return g;
}
