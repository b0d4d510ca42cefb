#include "reports/FuncoesImpressaoFormulario.h"

#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesJust.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvInterpretador.h"
#include "reports/CvPrinter.h"
#include "reports/LibDMGeradorRelatorios.h"
#include "reports/LibLeituraLinha.h"
#include "reports/LibRaveFormGrafico.h"
#include "reports/ModeloPagina.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TDMImpressaoFormularios* DMImpressaoFormularios = nullptr;
std::function<std::unique_ptr<TDMImpressaoFormularios>(QObject* Owner)> CriaDMImpressaoFormularios;

namespace {

const QString kSemLoop = u"Sem Loop"_s;
const QString kProdutos = u"Produtos"_s;
const QString kServicos = u"Servicos"_s;

// Roots of the available tables by purpose code: "Sem Loop", "Produtos", "Servicos".
constexpr int kRaizes[14][3] = {{500, 550, 0}, {600, 650, 0}, {1200, 1250, 0}, {1, 50, 85},
                                {100, 150, 0}, {200, 250, 0}, {700, 750, 0},   {800, 850, 0},
                                {400, 450, 0}, {900, 950, 0}, {1000, 1050, 0}, {300, 350, 350},
                                {1100, 0, 0},  {1300, 0, 0}};

QString Corte(const QString& Texto, int Inicial, int Final, int& Largura) {
    if (Inicial == 0) return Texto;
    Largura = Final - Inicial + 1;
    return Copy(Texto, Inicial, int64_t(Final) - Inicial + 1);
}

using LeituraLinha::Flag;
using LeituraLinha::Inteiro;
using LeituraLinha::Real;
using LeituraLinha::Texto;

// The value of a column as a parameter of the tables below, with the type that quotes it.
void ParametroColuna(const TField& f, QStringList& Parametros, QHash<QString, TTipoValorSql>& Tipos) {
    QString valor;
    TTipoValorSql tipo = TTipoValorSql::Texto;
    if (IsNumericType(f.DataType())) {
        tipo = TTipoValorSql::Numero;
        valor = f.IsNull() ? QString() : f.AsString();
    } else if (IsDateType(f.DataType())) {
        tipo = TTipoValorSql::Data;
        valor = f.IsNull() ? QString() : DataToStr(f.AsDateTime(), true).replace(u'/', u'.');
    } else {
        valor = f.AsString();
    }
    Parametros.append(f.FieldName() + u'=' + valor);
    Tipos.insert(f.FieldName().toUpper(), tipo);
}

int EstiloFonte(const TEntradaFormulario& e) {
    return (e.FonteNegrito ? fsNegrito : 0) | (e.FonteItalico ? fsItalico : 0) |
           (e.FonteSublinhado ? fsSublinhado : 0);
}

TEntradaFormulario EntradaDoCampo(const TCampoFormulario& c, int PkLoop) {
    TEntradaFormulario e;
    e.Linha = c.Linha;
    e.Coluna = c.Coluna;
    e.Tamanho = c.Tamanho;
    e.QuebraLinha = c.QuebraLinha;
    e.Compactado = c.Compactado;
    e.Expandido = c.Expandido;
    e.Negrito = c.Negrito;
    e.PkLoopFormularios = PkLoop;
    e.CampoRodape = c.CampoRodape;
    e.NomeFonte = c.NomeFonte;
    e.CorFonte = c.CorFonte;
    e.TamanhoFonte = c.TamanhoFonte;
    e.FonteNegrito = c.FonteNegrito;
    e.FonteItalico = c.FonteItalico;
    e.FonteSublinhado = c.FonteSublinhado;
    e.Altura = c.Altura;
    e.Alinhamento = c.Alinhamento;
    e.Comprimento = c.Comprimento;
    e.FkAreaLoopImprimir = c.FkAreaLoopImprimir;
    e.FkTipoCampo = c.FkTipoCampo;
    e.Rotacao = c.Rotacao;
    e.FkFormatoImpressaoCampo = c.FkFormatoImpressaoCampo;
    return e;
}

bool PertenceTabela(const TCampoFormulario& c, const TTabelaDisponivel& t) {
    return t.FkFinalidadeCamposMD != 0 ? c.FkFinalidadeCamposMD == t.FkFinalidadeCamposMD
                                       : c.PkTabela == t.Pk;
}

} // namespace

const TLoopFormulario* TLayoutFormulario::LoopPorDescricao(const QString& Descricao) const {
    for (const TLoopFormulario& l : Loops)
        if (l.TipoLoop.trimmed().compare(Descricao, Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Formats

TValorFormatado FormataNumeroCampo(long double Valor, const TCampoFormulario& c) {
    if (c.SuprimeValorZero && Valor == 0) return {};
    const bool livre = c.Inteiros == 0 && c.Decimais == 0;
    const int inteiros = livre ? 10 : c.Inteiros;
    int largura = inteiros + (c.Decimais != 0 ? c.Decimais + 1 : 0);
    if (c.SeparadorMilhar) largura += inteiros / 3 - (inteiros % 3 == 0 ? 1 : 0);
    const int decimais = livre ? 6 : c.Decimais;
    QString texto = c.SeparadorMilhar ? StrPicture(Valor, largura, decimais)
                                      : StrNumero(Valor, largura, decimais).replace(u'.', u',');
    if (livre && texto.contains(u',')) {
        while (texto.endsWith(u'0'))
            texto.chop(1);
        if (texto.endsWith(u',')) texto.chop(1);
        texto = texto.trimmed().rightJustified(largura, u' ');
    }
    if (c.ZerosAEsquerda) texto.replace(u' ', u'0');
    return {texto, largura};
}

QString NomeColunaCampo(const QString& NomeCampo) {
    const QString n = NomeCampo.trimmed();
    const qsizetype branco = n.lastIndexOf(u' ');
    if (branco >= 0) return n.mid(branco + 1);
    const qsizetype ponto = n.indexOf(u'.');
    if (ponto >= 0) return n.mid(ponto + 1);
    return n;
}

QString ListaColunasTabela(const TTabelaDisponivel& t, const TLoopFormulario& Loop) {
    QString lista;
    for (const TCampoFormulario& c : Loop.Campos) {
        if (t.FkFinalidadeCamposMD != 0) {
            if (c.FkFinalidadeCamposMD != t.FkFinalidadeCamposMD) continue;
            const TCampoMDRelatorio md{c.FkCamposMD,        c.NomeCampoMD,  c.FkTipoCampoMD,
                                       c.TamanhoCaracterMD, c.NomeTabelaMD, c.NomeTabelaPaiMD,
                                       c.NomeFkPaiMD};
            lista += ExpressaoCampoMD(md, c.NomeCampoMD) + u","_s;
        } else {
            if (c.PkTabela != t.Pk) continue;
            if (c.NomeCampo.trimmed().startsWith(u"CALC_"_s, Qt::CaseInsensitive)) continue;
            lista += c.NomeCampo + u","_s;
        }
    }
    const qsizetype ultima = lista.lastIndexOf(u',');
    if (ultima >= 0) lista.truncate(ultima);
    if (lista.trimmed().isEmpty()) lista = u"Current_Date"_s;
    return lista;
}

void ReposicionaCampos(std::vector<std::pair<double, double>>& Campos, const TReposicionamento& R) {
    const int n = int(Campos.size());
    std::vector<bool> movido(size_t(n), false);
    const bool doFim = R.Quantidade > 0;
    for (int k = 0; k < n; ++k) {
        const int i = doFim ? n - 1 - k : k;
        if (movido[size_t(i)]) continue;
        movido[size_t(i)] = true;
        auto& [linha, coluna] = Campos[size_t(i)];
        if (linha < R.LinhaDe || linha > R.LinhaAte || coluna < R.ColunaDe || coluna > R.ColunaAte) continue;
        if (R.Linhas) {
            if (linha < 999) linha += R.Quantidade;
        } else {
            coluna += R.Quantidade;
        }
    }
}

void CompactaCampos(std::vector<TCampoCompactacao>& Campos, bool Compacta, bool RecalculaTamanho) {
    // Decimal arithmetic on tenths of a column, so that 10 x 1.65 is 16 and not 16.499...
    const auto vezes = [](int v) { return int((int64_t(v) * 165) / 100); };
    const auto divide = [](int v) { return int((int64_t(v) * 100) / 165); };
    for (TCampoCompactacao& c : Campos) {
        if (c.Compactado == Compacta) continue;
        c.Compactado = Compacta;
        c.Coluna = Compacta ? vezes(c.Coluna) : divide(c.Coluna);
        if (RecalculaTamanho && c.Tamanho != 0) c.Tamanho = Compacta ? vezes(c.Tamanho) : divide(c.Tamanho);
    }
}

// ---------------------------------------------------------------------------------------------
// The server as the source of a run.

namespace {

class TFonteServidor : public TFonteFormularios {
public:
    TFonteServidor(TCvSocketConnection* c, TCvRemoteServer* s) : servidor_(s) {
        conexao_.ParentConnection = c;
        conexao_.ChildName = u"DMImpressaoFormularios"_s;
    }

    bool LeLayout(int Pk, TLayoutFormulario& L) override {
        // The printed forms are served by a library of their own in the host: an installation
        // that registered only the system's library answers nothing here, and the user is told
        // which one is missing.
        if (!conexao_.ParentConnection || !conexao_.ParentConnection->Connected())
            throw Exception(u"O servidor de aplicação não atende os formulários impressos: a biblioteca "
                            "libServerCorvaneEmpresarial.so (ServerCorvaneEmpresarial.RDMCorvaneEmpresarial) "
                            "não está registrada no scktsrvr ou não pôde ser alcançada."_s);
        TCvClientDataSet cds(u"cdsImpressaoFormularios"_s);
        cds.SetRemoteServer(&conexao_);
        cds.SetProviderName(u"dspImpressaoFormularios"_s);
        cds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(Pk);
        cds.Open();
        if (!cds.Active() || cds.IsEmpty()) return false;
        L = TLayoutFormulario{};
        L.Pk = Inteiro(cds, u"PK");
        L.FkFinalidadeFormulario = Inteiro(cds, u"FK_FINALIDADEFORMULARIO");
        L.FkConfiguracaoFormularios = Inteiro(cds, u"FK_CONFIGURACAOFORMULARIOS");
        L.Grafico = Flag(cds, u"GRAFICO");
        L.Retrato = Flag(cds, u"RETRATO");
        L.MargemSuperior = Real(cds, u"MARGEMSUPERIOR");
        L.MargemEsquerda = Real(cds, u"MARGEMESQUERDA");
        L.TamanhoFormulario = Real(cds, u"TAMANHOFORMULARIO");
        L.LinhasPorPolegada = Inteiro(cds, u"LINHASPORPOLEGADA");
        L.LoopVariavel = Flag(cds, u"LOOPVARIAVEL");
        L.EjectNoFinal = Flag(cds, u"EJECTNOFINAL");
        L.LinhaFolha = Real(cds, u"LINHAFOLHA");
        L.ColunaFolha = Real(cds, u"COLUNAFOLHA");
        L.FonteFolha = {Texto(cds, u"NOMEFONTEFOLHA"),      Texto(cds, u"CORFONTEFOLHA"),
                        Inteiro(cds, u"TAMANHOFONTEFOLHA"), Flag(cds, u"FONTENEGRITOFOLHA"),
                        Flag(cds, u"FONTEITALICOFOLHA"),    Flag(cds, u"FONTESUBLINHADOFOLHA")};
        L.LinhaPortCat = Real(cds, u"LINHAPORTCAT");
        L.ColunaPortCat = Real(cds, u"COLUNAPORTCAT");
        L.FontePCat = {Texto(cds, u"NOMEFONTEPCAT"),      Texto(cds, u"CORFONTEPCAT"),
                       Inteiro(cds, u"TAMANHOFONTEPCAT"), Flag(cds, u"FONTENEGRITOPCAT"),
                       Flag(cds, u"FONTEITALICOPCAT"),    Flag(cds, u"FONTESUBLINHADOPCAT")};

        TCvClientDataSet loops(u"cdsLoopFormularios"_s);
        loops.SetDataSetField(cds.FieldByName(u"QLoopFormularios"));
        loops.Open();
        TCvClientDataSet campos(u"cdsCamposFormularioSelecionados"_s);
        campos.SetDataSetField(loops.FieldByName(u"QCamposFormularioSelecionados"));
        campos.Open();
        TCvClientDataSet filtros(u"cdsFiltrosLoopFormularios"_s);
        filtros.SetDataSetField(loops.FieldByName(u"qFiltrosLoopFormularios"));
        filtros.Open();
        for (loops.First(); !loops.Eof(); loops.Next()) {
            TLoopFormulario a;
            a.Pk = Inteiro(loops, u"PK");
            a.FkTipoLoop = Inteiro(loops, u"FK_TIPOLOOP");
            a.TipoLoop = Texto(loops, u"TIPOLOOP").trimmed();
            a.LinhaInicial = Real(loops, u"LINHAINICIAL");
            a.LinhaFinal = Real(loops, u"LINHAFINAL");
            a.QuantidadeLinhas = Real(loops, u"QUANTIDADELINHAS");
            a.DistanciaEntreLinhas = Real(loops, u"DISTANCIAENTRELINHAS");
            a.AlturaBanda = Real(loops, u"ALTURABANDA");
            for (campos.First(); !campos.Eof(); campos.Next())
                a.Campos.push_back(LeCampo(campos));
            for (filtros.First(); !filtros.Eof(); filtros.Next())
                a.Filtros.push_back({Inteiro(filtros, u"FK_TABELASDISPONIVEIS"), Texto(filtros, u"FILTRO")});
            L.Loops.push_back(std::move(a));
        }
        TCvClientDataSet imagens(u"cdsImagensFormularios"_s);
        imagens.SetDataSetField(cds.FieldByName(u"QImagensFormularios"));
        imagens.Open();
        for (imagens.First(); !imagens.Eof(); imagens.Next()) {
            TImagemFormulario i;
            i.FkImagens = Inteiro(imagens, u"FK_IMAGENS");
            if (const TField* f = imagens.FindField(u"IMAGEM"); f && !f->IsNull()) i.Imagem = f->AsBytes();
            i.FkTipoImagem = Inteiro(imagens, u"FK_TIPOIMAGEM");
            i.Topo = Real(imagens, u"TOPO");
            i.Esquerda = Real(imagens, u"ESQUERDA");
            i.Altura = Real(imagens, u"ALTURA");
            i.Largura = Real(imagens, u"LARGURA");
            i.EspessuraLinha = Inteiro(imagens, u"ESPESSURALINHA");
            i.Cor = Texto(imagens, u"COR").trimmed();
            i.CorBorda = Texto(imagens, u"CORBORDA").trimmed();
            L.Imagens.push_back(std::move(i));
        }
        return true;
    }

    bool LeTabelasDisponiveis(int Finalidade, std::vector<TTabelaDisponivel>& Tabelas) override {
        TCvClientDataSet cds(u"cdsTabelasDisponiveis"_s);
        cds.SetRemoteServer(&conexao_);
        cds.SetProviderName(u"dspTabelasDisponiveis"_s);
        cds.Params().CreateParam(ftInteger, u"FK_FINALIDADEFORMULARIO"_s).SetAsInteger(Finalidade);
        try {
            cds.Open();
        } catch (const Exception&) {
            return false;
        }
        if (!cds.Active()) return false;
        Tabelas.clear();
        for (cds.First(); !cds.Eof(); cds.Next())
            Tabelas.push_back({Inteiro(cds, u"PK"), Inteiro(cds, u"CODIGO"),
                               Texto(cds, u"NOMEINTERNO").trimmed(), Inteiro(cds, u"FK_TABELAPAI"),
                               Texto(cds, u"SELECTBASICO"), Flag(cds, u"LOOP"),
                               Inteiro(cds, u"FK_FINALIDADECAMPOSMD")});
        return true;
    }

    void AbreSelect(const QString& Sql, TClientDataSet& Resultado) override {
        auto* cds = dynamic_cast<TCvClientDataSet*>(&Resultado);
        if (!cds) throw Exception(u"Resultado sem conexão."_s);
        cds->SetRemoteServer(servidor_);
        cds->SetProviderName(u"DSPGenericoCorvane"_s);
        cds->SetCommandText(Sql);
        cds->Open();
    }

    void MarcaNotaEmitida(int Pk) override {
        TCvClientDataSet cds(u"cdsMarcaNotaEmitida"_s);
        cds.SetRemoteServer(&conexao_);
        cds.SetProviderName(u"dspMarcaNotaEmitida"_s);
        cds.Params().CreateParam(ftInteger, u"PK"_s).SetAsInteger(Pk);
        cds.Open();
        if (cds.IsEmpty()) return;
        cds.Edit();
        cds.FieldByName(u"NOTAEMITIDA")->SetAsString(u"S"_s);
        cds.Post();
        cds.ApplyUpdates(0);
    }

private:
    static TCampoFormulario LeCampo(const TClientDataSet& c) {
        TCampoFormulario f;
        f.Pk = Inteiro(c, u"PK");
        f.Linha = Real(c, u"LINHA");
        f.Coluna = Real(c, u"COLUNA");
        f.Tamanho = Inteiro(c, u"TAMANHO");
        f.PosicaoInicial = Inteiro(c, u"POSICAOINICIAL");
        f.PosicaoFinal = Inteiro(c, u"POSICAOFINAL");
        f.Altura = Real(c, u"ALTURA");
        f.Comprimento = Real(c, u"COMPRIMENTO");
        f.Rotacao = Inteiro(c, u"ROTACAO");
        f.Alinhamento = Texto(c, u"ALINHAMENTO").trimmed();
        f.PkTabela = Inteiro(c, u"PKTABELA");
        f.NomeCampo = Texto(c, u"NOMECAMPO");
        f.FkTipoCampo = Inteiro(c, u"FK_TIPOCAMPO");
        f.TextoFixo = Texto(c, u"TEXTOFIXO");
        f.Ocorrencia = Inteiro(c, u"OCORRENCIA");
        f.FkCamposMD = Inteiro(c, u"FK_CAMPOSMD");
        f.FkFinalidadeCamposMD = Inteiro(c, u"FK_FINALIDADECAMPOSMD");
        f.FkTipoCampoMD = Inteiro(c, u"FK_TIPOCAMPOMD");
        f.NomeCampoMD = Texto(c, u"NOMECAMPOMD").trimmed();
        f.TamanhoCaracterMD = Inteiro(c, u"TAMANHOCARACTERMD");
        f.NomeTabelaMD = Texto(c, u"NOMETABELAMD").trimmed();
        f.NomeTabelaPaiMD = Texto(c, u"NOMETABELAPAIMD").trimmed();
        f.NomeFkPaiMD = Texto(c, u"NOMEFKPAIMD").trimmed();
        f.Inteiros = Inteiro(c, u"INTEIROS");
        f.Decimais = Inteiro(c, u"DECIMAIS");
        f.SeparadorMilhar = Flag(c, u"SEPARADORMILHAR");
        f.ZerosAEsquerda = Flag(c, u"ZEROSAESQUERDA");
        f.SuprimeValorZero = Flag(c, u"SUPRIMEVALORZERO");
        f.Ano4Digitos = Flag(c, u"ANO4DIGITOS");
        f.QuebraLinha = Flag(c, u"QUEBRALINHA");
        f.Compactado = Flag(c, u"COMPACTADO");
        f.Expandido = Flag(c, u"EXPANDIDO");
        f.Negrito = Flag(c, u"NEGRITO");
        f.NomeFonte = Texto(c, u"NOMEFONTE").trimmed();
        f.CorFonte = Texto(c, u"CORFONTE").trimmed();
        f.TamanhoFonte = Inteiro(c, u"TAMANHOFONTE");
        f.FonteNegrito = Flag(c, u"FONTENEGRITO");
        f.FonteItalico = Flag(c, u"FONTEITALICO");
        f.FonteSublinhado = Flag(c, u"FONTESUBLINHADO");
        f.CampoRodape = Flag(c, u"CAMPORODAPE");
        f.FkAreaLoopImprimir = Inteiro(c, u"FK_AREALOOPIMPRIMIR");
        if (f.FkAreaLoopImprimir == 0) f.FkAreaLoopImprimir = 1;
        f.FkFormatoImpressaoCampo = Inteiro(c, u"FK_FORMATOIMPRESSAOCAMPO");
        return f;
    }

    TCvSharedConnection conexao_;
    TCvRemoteServer* servidor_;
};

} // namespace

std::unique_ptr<TFonteFormularios> CriaFonteFormulariosServidor(TCvSocketConnection* Conexao,
                                                                TCvRemoteServer* Servidor) {
    return std::make_unique<TFonteServidor>(Conexao, Servidor);
}

// ---------------------------------------------------------------------------------------------
// Rows in memory.

TFonteFormulariosMemoria::TFonteFormulariosMemoria() = default;
TFonteFormulariosMemoria::~TFonteFormulariosMemoria() = default;

bool TFonteFormulariosMemoria::LeLayout(int Pk, TLayoutFormulario& Layout) {
    for (const TLayoutFormulario& l : Layouts)
        if (l.Pk == Pk) {
            Layout = l;
            return true;
        }
    return false;
}

bool TFonteFormulariosMemoria::LeTabelasDisponiveis(int, std::vector<TTabelaDisponivel>& t) {
    if (TabelasIndisponiveis) return false;
    t = Tabelas;
    return true;
}

void TFonteFormulariosMemoria::AbreSelect(const QString& Sql, TClientDataSet& Resultado) {
    Sqls << Sql;
    static const QRegularExpression de(uR"(\bfrom\s+(\w+))"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = de.match(Sql);
    const QString tabela = m.hasMatch() ? m.captured(1).toUpper() : QString();
    const auto it = Resultados.constFind(tabela);
    if (it == Resultados.constEnd() || !*it) throw Exception(u"Tabela desconhecida: "_s + tabela);
    const TClientDataSet& origem = **it;
    // A condition "column = literal" after the Where keeps the rows whose column holds it.
    static const QRegularExpression condicao(
        uR"(\bwhere\s+(?:\w+\.)?(\w+)\s*=\s*('(?:[^']|'')*'|[-0-9.]+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto c = condicao.match(Sql);
    QString coluna, valor;
    if (c.hasMatch()) {
        coluna = c.captured(1);
        valor = c.captured(2);
        if (valor.startsWith(u'\'')) valor = valor.mid(1, valor.size() - 2).replace(u"''"_s, u"'"_s);
    }
    Resultado.Close();
    Resultado.FieldDefs() = origem.FieldDefs();
    Resultado.CreateDataSet();
    auto& o = const_cast<TClientDataSet&>(origem);
    const TField* filtro = coluna.isEmpty() ? nullptr : o.FindField(coluna);
    for (o.First(); !o.Eof(); o.Next()) {
        if (filtro) {
            const QString v = filtro->AsString();
            const bool igual = IsNumericType(filtro->DataType())
                                   ? !valor.isEmpty() && v.toDouble() == valor.toDouble()
                                   : v == valor;
            if (!igual) continue;
        }
        Resultado.Append();
        for (int i = 0; i < o.FieldCount(); ++i)
            if (!o.Fields(i)->IsNull()) Resultado.Fields(i)->SetValue(o.Fields(i)->Value());
        Resultado.Post();
    }
    Resultado.MergeChangeLog();
    Resultado.First();
}

void TFonteFormulariosMemoria::MarcaNotaEmitida(int Pk) {
    NotasMarcadas.push_back(Pk);
}

// ---------------------------------------------------------------------------------------------
// The data module.

TDMImpressaoFormularios::TDMImpressaoFormularios(QObject* Owner, std::unique_ptr<TFonteFormularios> Fonte)
    : QObject(Owner), fonte_(std::move(Fonte)), interpretador_(std::make_unique<TCvInterpretador>()) {
    setObjectName(u"DMImpressaoFormularios"_s);
    if (!fonte_) {
        fonte_ = CriaFonteFormulariosServidor(DMClient ? DMClient->SCGeralLoja : nullptr,
                                              Ambiente ? Ambiente->RemoteServer : nullptr);
    }
    RelFormularios = new TCvRelatorio(this);
    RelFormularios->setObjectName(u"RelFormularios"_s);
    RelFormularios->CabecalhoPadrao = false;
    RelFormularios->RodapePadrao = false;
    RelFormularios->PermiteIntervalo = false;
    RelFormularios->PermiteCopias = false;
    RelFormularios->PermiteCompactar = false;
    RelFormularios->Compacta = false;
    RelFormularios->ImprimeApenasSelecao = false;
    RelFormularios->SomenteEmail = false;
    RelFormularios->UsaTelaConfiguracao = true;
    RelFormularios->ForcaEjectFimRelatorio = true;
    RelFormularios->Relatorio132Colunas = true;
    RelFormularios->LinhaInicialCabecalho = 1;
    RelFormularios->LinhaRodape = 64;
    RelFormularios->Copias = 1;
    RelFormularios->RotinaImpressao = [this] { RelFormulariosRotinaImpressao(); };
}

TDMImpressaoFormularios::~TDMImpressaoFormularios() = default;

int TDMImpressaoFormularios::RaizFinalidade(int Finalidade, int TipoLoop) {
    if (Finalidade < 0 || Finalidade > 13 || TipoLoop < 1 || TipoLoop > 3) return 0;
    return kRaizes[Finalidade][TipoLoop - 1];
}

bool TDMImpressaoFormularios::AbreConfiguracao(int Pk) {
    if (!fonte_->LeLayout(Pk, Layout)) {
        Mensagem(u"Configuração de Formulario não localizada."_s, 1);
        return false;
    }
    return true;
}

void TDMImpressaoFormularios::PreparaImagens() {
    imagensPreparadas_.insert(Layout.Pk);
    for (const TImagemFormulario& i : Layout.Imagens)
        CvPrinter()->AdicionaImagemCampo(Layout.Pk, i.FkTipoImagem, i.Esquerda, i.Topo, i.Largura, i.Altura,
                                         i.EspessuraLinha, i.CorBorda, i.Cor, i.Imagem);
}

void TDMImpressaoFormularios::LimpaImagens() {
    CvPrinter()->LimpaSobreposicoes();
    imagensPreparadas_.clear();
}

void TDMImpressaoFormularios::Imprime(const QString& Titulo, bool SomenteEmail,
                                      const std::function<void(QString&, QString&, QString&)>& OnInputEmail) {
    RelFormularios->OnInputEmail = OnInputEmail;
    RelFormularios->SomenteEmail = SomenteEmail;
    RelFormularios->NomeFilaImpressao = Titulo;
    RelFormularios->ImpressaoObrigatoria = ImpressaoObrigatoria;
    RelFormularios->PermiteCopias = PermiteCopias;
    RelFormularios->Copias = NumeroVias;
    RelFormularios->UsaTelaConfiguracao = !ContinuacaoImpressao;
    RelFormularios->ContinuacaoImpressao = ContinuacaoImpressao;
    RelFormularios->PermiteIntervalo = true;
    RelFormularios->Executa();
}

void TDMImpressaoFormularios::RelFormulariosRotinaImpressao() {
    CvPrinter()->DesenhaSobreposicoes(1, PkConfiguracao);
    for (const QString& c : Chaves) {
        if (Ambiente && Ambiente->ImpressaoCancelada) break;
        const int chave = c.trimmed().toInt();
        if (MontaBuffer(chave)) {
            ImprimeDocumento(chave);
            CvPrinter()->EnviaComandoCorte();
        }
    }
}

bool TDMImpressaoFormularios::MontaBuffer(int Chave) {
    if (!fonte_->LeTabelasDisponiveis(Layout.FkFinalidadeFormulario, TabelasDisponiveis)) return false;
    Buffer.clear();
    BufferDefinitivo.clear();
    const auto processaLayout = [&] {
        Buffer.clear();
        for (const QString& d : {kSemLoop, kProdutos, kServicos})
            if (const TLoopFormulario* l = Layout.LoopPorDescricao(d)) ProcessaLoop(*l, Chave);
        PosicionaLoops();
    };
    processaLayout();
    if (EmiteSequencia) {
        // A sequence that leads back to a layout already printed in it stops there.
        std::set<int> impressos{Layout.Pk};
        while (Layout.FkConfiguracaoFormularios != 0 && !impressos.count(Layout.FkConfiguracaoFormularios)) {
            if (!AbreConfiguracao(Layout.FkConfiguracaoFormularios)) break;
            impressos.insert(Layout.Pk);
            if (!imagensPreparadas_.count(Layout.Pk)) PreparaImagens();
            processaLayout();
        }
        if (Layout.Pk != PkConfiguracao) AbreConfiguracao(PkConfiguracao);
    }
    return true;
}

void TDMImpressaoFormularios::ProcessaLoop(const TLoopFormulario& Loop, int Chave) {
    const int tipo = Loop.TipoLoop.compare(kSemLoop, Qt::CaseInsensitive) == 0    ? 1
                     : Loop.TipoLoop.compare(kProdutos, Qt::CaseInsensitive) == 0 ? 2
                                                                                  : 3;
    const int raiz = RaizFinalidade(Layout.FkFinalidadeFormulario - 1, tipo);
    grupoAtual_ = 0;
    codItemAtual_.clear();
    if (raiz != 0) {
        const QStringList parametros{u"PkFormularioPai="_s + QString::number(Chave)};
        const QHash<QString, TTipoValorSql> tipos{{u"PKFORMULARIOPAI"_s, TTipoValorSql::Numero}};
        ProcessaTabela(raiz, parametros, tipos, tipo != 1, raiz, Loop);
    }
    if (tipo == 1) AdicionaTextosFixos(Loop, 0);
}

void TDMImpressaoFormularios::ProcessaTabela(int T, const QStringList& Parametros,
                                             const QHash<QString, TTipoValorSql>& Tipos, bool Item, int Raiz,
                                             const TLoopFormulario& Loop) {
    const auto it = std::find_if(TabelasDisponiveis.begin(), TabelasDisponiveis.end(),
                                 [T](const TTabelaDisponivel& t) { return t.Pk == T; });
    if (it == TabelasDisponiveis.end()) return;
    const TTabelaDisponivel tabela = *it;
    QString sql = tabela.SelectBasico;
    sql.replace(u"<Campos>"_s, ListaColunasTabela(tabela, Loop), Qt::CaseInsensitive);
    bool vazio = false;
    try {
        SubstituiParametros(sql, Parametros, vazio, Tipos);
    } catch (const Exception& e) {
        throw Exception(e.Message() + u"\r\nTabela: "_s + tabela.NomeInterno + u" Pk "_s +
                        QString::number(T));
    }
    if (vazio) return;
    TCvClientDataSet ds(u"cdsTabela"_s);
    fonte_->AbreSelect(sql, ds);

    std::vector<int> registros;
    std::vector<const TFiltroLoopFormulario*> filtros;
    for (const TFiltroLoopFormulario& f : Loop.Filtros)
        if (f.FkTabelasDisponiveis == T && !f.Filtro.trimmed().isEmpty()) filtros.push_back(&f);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        bool fica = true;
        for (const TFiltroLoopFormulario* f : filtros) {
            QString resultado;
            interpretador_->Interpreta(f->Filtro, resultado, [&ds](const QString& Nome, QString& Valor) {
                TCvInterpretador::ValorCampo(Nome, &ds, Valor);
            });
            if (resultado.trimmed().compare(u"FALSE"_s, Qt::CaseInsensitive) == 0) {
                fica = false;
                break;
            }
        }
        if (fica) registros.push_back(ds.RecNo());
    }

    for (size_t k = 0; k < registros.size(); ++k) {
        const int n = int(k) + 1;
        ds.SetRecNo(registros[k]);
        AdicionaCamposLinha(tabela, ds, n, Item, Raiz, Loop);
        if (tabela.Loop) AdicionaTextosFixos(Loop, n);
        QStringList parametros;
        QHash<QString, TTipoValorSql> tipos;
        for (int i = 0; i < ds.FieldCount(); ++i)
            ParametroColuna(*ds.Fields(i), parametros, tipos);
        for (const TTabelaDisponivel& filha : TabelasDisponiveis)
            if (filha.FkTabelaPai == T && filha.Pk != T) {
                ProcessaTabela(filha.Pk, parametros, tipos, Item, Raiz, Loop);
                ds.SetRecNo(registros[k]);
            }
    }
}

QStringList TDMImpressaoFormularios::QuebraTexto(const QString& Texto, int Tamanho,
                                                 const TEntradaFormulario& e) const {
    QStringList linhas;
    if (Tamanho <= 0) {
        linhas << Texto;
        return linhas;
    }
    if (Layout.Grafico && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QuebraLinhasFonte(Texto, uint16_t(Tamanho), e.NomeFonte, uint16_t(std::max(0, e.TamanhoFonte)),
                          e.FonteNegrito, e.FonteItalico, e.FonteSublinhado, linhas);
    else
        JustificaTexto(Texto, uint16_t(Tamanho), linhas);
    if (linhas.isEmpty()) linhas << QString();
    return linhas;
}

void TDMImpressaoFormularios::AdicionaCamposLinha(const TTabelaDisponivel& Tabela,
                                                  const TClientDataSet& Linha, int Numero, bool Item,
                                                  int Raiz, const TLoopFormulario& Loop) {
    if (Item && Tabela.Pk == Raiz) {
        grupoAtual_ = Numero;
        if (Raiz == 50 || Raiz == 85) {
            const TField* f = Linha.FindField(u"CodItemAuxiliar");
            codItemAtual_ = f ? f->AsString() : QString();
        }
    }
    for (const TCampoFormulario& c : Loop.Campos) {
        if (!PertenceTabela(c, Tabela)) continue;
        if (!Tabela.Loop && c.Ocorrencia != Numero) continue;
        const bool md = Tabela.FkFinalidadeCamposMD != 0;
        const QString coluna = NomeColunaCampo(md ? c.NomeCampoMD : c.NomeCampo);
        const TField* f = Linha.FindField(coluna);
        if (!f)
            throw Exception(u"Campo "_s + coluna + u" não localizado.\r\nTabela: "_s + Tabela.NomeInterno +
                            u" Pk "_s + QString::number(Tabela.Pk));
        const int tipo = md ? (c.FkTipoCampoMD == 1 ? 1 : c.FkTipoCampoMD == 2 ? 2 : 3) : c.FkTipoCampo;
        QString texto;
        int largura = 0;
        switch (tipo) {
        case 2: {
            const long double v = f->IsNull() ? 0 : StrToNumerico(f->AsString());
            const TValorFormatado r = FormataNumeroCampo(v, c);
            texto = r.Texto;
            largura = r.Largura;
            break;
        }
        case 3:
            // a date the row lacks prints the blank mask, as the empty date does
            texto = DataToStr(f->IsNull() ? DataVazia : f->AsDateTime(), c.Ano4Digitos);
            largura = c.Ano4Digitos ? 10 : 8;
            texto = Corte(texto, c.PosicaoInicial, c.PosicaoFinal, largura);
            break;
        default:
            texto = f->AsString();
            largura = f->Size();
            texto = Corte(texto, c.PosicaoInicial, c.PosicaoFinal, largura);
            break;
        }
        TEntradaFormulario e = EntradaDoCampo(c, Loop.Pk);
        e.Expressao = texto.left(8000);
        e.QtdAsteriscos = largura;
        if (Item) {
            e.LinhaAux = grupoAtual_;
            e.CodItemNFS = codItemAtual_;
        } else if (c.FkAreaLoopImprimir != 1) {
            const int linhas = c.QuebraLinha ? int(QuebraTexto(texto, c.Tamanho, e).size()) : 1;
            e.LinhaInicioAreaLoop = c.Linha - (linhas - 1);
        }
        Buffer.push_back(std::move(e));
    }
}

void TDMImpressaoFormularios::AdicionaTextosFixos(const TLoopFormulario& Loop, int Grupo) {
    for (const TCampoFormulario& c : Loop.Campos) {
        if (c.PkTabela != 0 || c.FkFinalidadeCamposMD != 0 || c.TextoFixo.isEmpty()) continue;
        TEntradaFormulario e = EntradaDoCampo(c, Loop.Pk);
        e.Expressao = c.TextoFixo;
        e.LinhaAux = Grupo;
        e.QtdAsteriscos = 0;
        e.LinhaInicioAreaLoop = 0;
        Buffer.push_back(std::move(e));
    }
}

void TDMImpressaoFormularios::PosicionaLoops() {
    const bool grafico = Layout.Grafico;
    const int S = ++NumeroFolha;
    int E = S;
    double ultimaLinhaItens = 0;

    std::vector<const TLoopFormulario*> areas;
    for (const TLoopFormulario& l : Layout.Loops)
        if (l.FkTipoLoop != 1) areas.push_back(&l);
    std::stable_sort(areas.begin(), areas.end(), [](const TLoopFormulario* a, const TLoopFormulario* b) {
        return a->FkTipoLoop < b->FkTipoLoop;
    });

    for (const TLoopFormulario* area : areas) {
        // The last usable line: above the first fixed field that must stand below this area.
        std::optional<double> limite;
        for (const TEntradaFormulario& e : Buffer)
            if (e.LinhaInicioAreaLoop != 0 && e.FkAreaLoopImprimir == area->FkTipoLoop)
                limite = limite ? std::max(*limite, e.LinhaInicioAreaLoop) : e.LinhaInicioAreaLoop;
        const double L = grafico ? (limite ? *limite - 10 : area->LinhaInicial + area->QuantidadeLinhas)
                                 : (limite ? *limite - 2 : area->LinhaFinal);

        std::vector<const TEntradaFormulario*> entradas;
        for (const TEntradaFormulario& e : Buffer)
            if (e.PkLoopFormularios == area->Pk) entradas.push_back(&e);
        std::stable_sort(entradas.begin(), entradas.end(), [](const auto* a, const auto* b) {
            if (a->LinhaAux != b->LinhaAux) return a->LinhaAux < b->LinhaAux;
            if (a->Linha != b->Linha) return a->Linha < b->Linha;
            return a->Coluna < b->Coluna;
        });

        double P = area->LinhaInicial - 1;
        int folha = S;
        double ultimaLinha = 0;
        size_t i = 0;
        while (i < entradas.size()) {
            const int grupo = entradas[i]->LinhaAux;
            struct TLinhaItem {
                const TEntradaFormulario* Origem;
                QString Texto;
                double Linha; // relative to the group's base line
            };
            std::vector<TLinhaItem> itens;
            double R = 0;
            double Q = 0;
            double anterior = 0;
            while (i < entradas.size() && entradas[i]->LinhaAux == grupo) {
                const double linha = entradas[i]->Linha;
                double extraLinha = 0;
                double X = 0; // largest extra height of the entries of this line written so far
                for (; i < entradas.size() && entradas[i]->LinhaAux == grupo && entradas[i]->Linha == linha;
                     ++i) {
                    const TEntradaFormulario& e = *entradas[i];
                    QStringList textos;
                    if (e.QuebraLinha)
                        textos = QuebraTexto(e.Expressao, e.Tamanho, e);
                    else if (e.Tamanho != 0)
                        textos << (grafico ? QuebraTexto(e.Expressao, e.Tamanho, e).value(0)
                                           : e.Expressao.left(e.Tamanho));
                    else
                        textos << e.Expressao;
                    const double passo = grafico ? area->DistanciaEntreLinhas : 1;
                    double base;
                    if (linha >= 999)
                        base = (grafico ? X : std::max(X, 1.0)) + R;
                    else
                        base = linha + R;
                    for (qsizetype k = 0; k < textos.size(); ++k)
                        itens.push_back({&e, textos[k], base + double(k) * passo});
                    const double extra = e.QuebraLinha ? double(textos.size() - 1) * passo : 0;
                    X = std::max(X, extra);
                    extraLinha = std::max(extraLinha, extra);
                }
                R += extraLinha;
                if (linha < 999) anterior = linha;
                Q = std::max(Q, linha >= 999 ? anterior : linha);
            }
            if (!grafico) Q = std::max(Q, 1.0);
            if (!Layout.LoopVariavel && P + Q + R > L) {
                P = area->LinhaInicial - 1;
                ++folha;
                ++NumeroFolha;
            }
            for (const TLinhaItem& it : itens) {
                TEntradaFormulario e = *it.Origem;
                e.Expressao = it.Texto;
                e.Linha = P + it.Linha;
                e.NumeroFormulario = folha;
                e.FkConfigFormularios = Layout.Pk;
                e.Retrato = Layout.Retrato;
                ultimaLinha = std::max(ultimaLinha, e.Linha);
                BufferDefinitivo.push_back(std::move(e));
            }
            P += grafico ? area->AlturaBanda + R + 1 : Q + R;
        }
        E = std::max(E, folha);
        ultimaLinhaItens = ultimaLinha;
    }
    if (Layout.LoopPorDescricao(kSemLoop)) ImprimeAreaPrincipal(S, E, ultimaLinhaItens);
}

void TDMImpressaoFormularios::ImprimeAreaPrincipal(int S, int E, double UltimaLinhaItens) {
    const TLoopFormulario* principal = Layout.LoopPorDescricao(kSemLoop);
    const bool grafico = Layout.Grafico;
    for (const TEntradaFormulario& e : Buffer) {
        if (e.PkLoopFormularios != principal->Pk) continue;
        for (int folha = S; folha <= E; ++folha) {
            TEntradaFormulario d = e;
            d.NumeroFormulario = folha;
            d.FkConfigFormularios = Layout.Pk;
            d.Retrato = Layout.Retrato;
            QString texto = e.Expressao;
            if (Layout.LoopVariavel && e.CampoRodape) {
                d.Linha = e.Linha + UltimaLinhaItens;
            } else if (E > S && folha != E && e.CampoRodape) {
                const int n = e.Tamanho != 0 && e.Tamanho < e.QtdAsteriscos ? e.Tamanho : e.QtdAsteriscos;
                texto = QString(n, u'*');
            }
            if (e.QuebraLinha) {
                const QStringList linhas = QuebraTexto(texto, e.Tamanho, e);
                const double passo = grafico ? e.Altura : 1;
                double topo = d.Linha;
                if (e.LinhaInicioAreaLoop != 0) topo = d.Linha - double(linhas.size() - 1) * passo;
                for (qsizetype k = 0; k < linhas.size(); ++k) {
                    TEntradaFormulario l = d;
                    l.Expressao = linhas[k];
                    l.Linha = topo + double(k) * passo;
                    BufferDefinitivo.push_back(std::move(l));
                }
            } else {
                d.Expressao = e.Tamanho != 0 ? texto.left(e.Tamanho) : texto;
                BufferDefinitivo.push_back(std::move(d));
            }
        }
    }
    if (E <= S) return;
    const auto marca = [&](int folha, double linha, double coluna, const TFonteFormulario& f,
                           const QString& texto) {
        TEntradaFormulario d;
        d.NumeroFormulario = folha;
        d.Linha = linha;
        d.Coluna = coluna;
        d.Expressao = texto;
        d.Compactado = true;
        d.NomeFonte = f.Nome;
        d.CorFonte = f.Cor;
        d.TamanhoFonte = f.Tamanho;
        d.FonteNegrito = f.Negrito;
        d.FonteItalico = f.Italico;
        d.FonteSublinhado = f.Sublinhado;
        d.FkFormatoImpressaoCampo = 1;
        d.FkConfigFormularios = Layout.Pk;
        d.Retrato = Layout.Retrato;
        BufferDefinitivo.push_back(std::move(d));
    };
    const QString total = StrNumero(E - S + 1, 3, 0).trimmed();
    for (int folha = S; folha <= E; ++folha) {
        if (Layout.FkFinalidadeFormulario == 4)
            marca(folha, Layout.LinhaPortCat, Layout.ColunaPortCat, Layout.FontePCat,
                  u"Emissao Autorizada pela Portaria CAT 32/96, art.32"_s);
        marca(folha, Layout.LinhaFolha, Layout.ColunaFolha, Layout.FonteFolha,
              u"Folha: "_s + StrNumero(folha - S + 1, 3, 0).trimmed() + u'/' + total);
    }
}

void TDMImpressaoFormularios::ImprimeDocumento(int Chave) {
    if (Layout.Grafico)
        ImprimeGrafico();
    else
        ImprimeTexto();
    if (Layout.FkFinalidadeFormulario == 4) MarcaNotaEmitida(Chave);
}

void TDMImpressaoFormularios::MarcaNotaEmitida(int Chave) {
    fonte_->MarcaNotaEmitida(Chave);
}

void TDMImpressaoFormularios::ImprimeTexto() {
    TCvPrinter* p = CvPrinter();
    p->DefinePosicao(0, 0);
    p->InicializaImpressora();
    if (Layout.LinhasPorPolegada == 6)
        p->SeisLinhasPorPolegada();
    else
        p->OitoLinhasPorPolegada();
    p->DesligaCompactado();
    std::vector<const TEntradaFormulario*> ordem;
    ordem.reserve(BufferDefinitivo.size());
    for (const TEntradaFormulario& e : BufferDefinitivo)
        ordem.push_back(&e);
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto* a, const auto* b) {
        return std::tie(a->NumeroFormulario, a->Linha, a->Compactado, a->Expandido, a->Negrito, a->Coluna) <
               std::tie(b->NumeroFormulario, b->Linha, b->Compactado, b->Expandido, b->Negrito, b->Coluna);
    });
    const auto terminaFolha = [&] {
        if (Layout.LoopVariavel)
            p->Posiciona(p->LinhaAtual() + 1, 0, true);
        else
            p->Posiciona(int(Layout.TamanhoFormulario) + 1, 0, true);
    };
    int folha = ordem.empty() ? 0 : ordem.front()->NumeroFormulario;
    for (const TEntradaFormulario* e : ordem) {
        if (e->NumeroFormulario != folha) {
            terminaFolha();
            p->DefinePosicao(0, 0);
            folha = e->NumeroFormulario;
        }
        e->Compactado ? p->LigaCompactado() : p->DesligaCompactado();
        e->Expandido ? p->LigaExpandido() : p->DesligaExpandido();
        e->Negrito ? p->LigaNegrito() : p->DesligaNegrito();
        p->Imprime(int(e->Linha), int(e->Coluna), true, e->Expressao);
    }
    if (!ordem.empty()) terminaFolha();
    if (Layout.EjectNoFinal) p->SaltaPagina();
    p->DefinePosicao(0, 0);
}

void TDMImpressaoFormularios::ImprimeGrafico() {
    TCvRaveForm* rave = CvRaveForm();
    TPaginaForm* pagina = rave->PegaPagina(1);
    if (!pagina) throw Exception(u"Página não localizada."_s);
    if (!rave->PegaRegiao(1)) throw Exception(u"Região não localizada."_s);
    // Page 1's region goes to the margins; the boxes, lines and pictures already drawn on it
    // go with it, as they do on the pages that follow.
    if (Layout.Retrato)
        rave->PosicionaRegiao(1, Layout.MargemSuperior, Layout.MargemEsquerda);
    else
        CvPrinter()->ConfiguraPaisagemFormulario(Layout.MargemSuperior, Layout.MargemEsquerda);

    std::vector<const TEntradaFormulario*> ordem;
    ordem.reserve(BufferDefinitivo.size());
    for (const TEntradaFormulario& e : BufferDefinitivo)
        ordem.push_back(&e);
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto* a, const auto* b) {
        return std::tie(a->NumeroFormulario, a->Linha, a->Coluna) <
               std::tie(b->NumeroFormulario, b->Linha, b->Coluna);
    });
    int folha = 0;
    for (const TEntradaFormulario* e : ordem) {
        if (e->NumeroFormulario != folha) {
            folha = e->NumeroFormulario;
            if (folha != 1)
                CvPrinter()->NovaPaginaFormulario(folha, e->FkConfigFormularios, e->Retrato,
                                                  Layout.MargemSuperior, Layout.MargemEsquerda);
        }
        if (e->FkTipoCampo == 4) {
            CvPrinter()->AdicionaImagemArquivo(folha, e->Expressao, e->Coluna, e->Linha, e->Comprimento,
                                               e->Altura);
            continue;
        }
        const int cor = StrToCor(e->CorFonte);
        const int estilo = EstiloFonte(*e);
        const QString nome = u"Campo"_s + QString::number(folha);
        switch (e->FkFormatoImpressaoCampo) {
        case 1:
            rave->InsereTexto(folha, e->Rotacao, e->Coluna, e->Linha, e->Comprimento, 20, e->Expressao, nome,
                              e->NomeFonte, cor, e->TamanhoFonte, e->Alinhamento, estilo);
            break;
        case 8:
            rave->InsereMemo(folha, e->Coluna, e->Linha, e->Comprimento, e->Altura, e->Expressao, nome,
                             e->NomeFonte, cor, e->TamanhoFonte, e->Alinhamento, estilo);
            break;
#define LUMETRA_BARRAS(Codigo, Operacao)                                                                     \
    case Codigo:                                                                                             \
        rave->Operacao(folha, e->Rotacao, estilo, e->Coluna, e->Linha, e->Comprimento, e->Altura,            \
                       e->Expressao, nome, e->NomeFonte, cor, e->TamanhoFonte, e->Alinhamento);              \
        break;
            LUMETRA_BARRAS(2, InsereCodigoBarrasEAN)
            LUMETRA_BARRAS(3, InsereCodigoBarrasUPC)
            LUMETRA_BARRAS(4, InsereCodigoBarrasCode39)
            LUMETRA_BARRAS(5, InsereCodigoBarrasCode128)
            LUMETRA_BARRAS(6, InsereCodigoBarrasI2of5)
            LUMETRA_BARRAS(7, InsereCodigoBarrasPostNet)
#undef LUMETRA_BARRAS
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The run.

void ImprimeFormularios(QObject* Owner, const QString& Titulo, const QStringList& Chaves, int PkConfiguracao,
                        int NumeroVias, bool EmiteSequencia, bool ImpressaoObrigatoria, bool PermiteCopias,
                        const std::function<void(QString&, QString&, QString&)>& OnInputEmail,
                        bool SomenteEmail, bool ContinuacaoImpressao) {
    if (Chaves.isEmpty()) return;
    std::unique_ptr<TDMImpressaoFormularios> proprio;
    TDMImpressaoFormularios* dm = DMImpressaoFormularios;
    if (!dm) {
        proprio = CriaDMImpressaoFormularios ? CriaDMImpressaoFormularios(Owner)
                                             : std::make_unique<TDMImpressaoFormularios>(Owner);
        dm = proprio.get();
    }
    dm->Chaves = Chaves;
    dm->PkConfiguracao = PkConfiguracao;
    dm->NumeroVias = NumeroVias;
    dm->EmiteSequencia = EmiteSequencia;
    dm->ImpressaoObrigatoria = ImpressaoObrigatoria;
    dm->PermiteCopias = PermiteCopias;
    dm->ContinuacaoImpressao = ContinuacaoImpressao;
    if (!dm->AbreConfiguracao(PkConfiguracao)) return;
    TCvPrinter* p = CvPrinter();
    p->TipoDocumento = dm->Layout.Grafico ? 1 : 0;
    const auto fim = qScopeGuard([dm, p] {
        dm->LimpaImagens();
        p->TipoDocumento = 0;
    });
    dm->PreparaImagens();
    dm->Imprime(Titulo, SomenteEmail, OnInputEmail);
}
