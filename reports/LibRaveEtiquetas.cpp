#include "reports/LibRaveEtiquetas.h"

#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/DestinosPagina.h"
#include "reports/LibRaveFormGrafico.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TCvRaveEtiquetas>& Instancia() {
    static std::unique_ptr<TCvRaveEtiquetas> r;
    return r;
}

bool CampoVazio(const TField* f) {
    if (!f || f->IsNull()) return true;
    if (f->DataType() == ftBlob) return f->AsBytes().isEmpty();
    return f->AsString().isEmpty();
}

} // namespace

QSizeF TCvRaveEtiquetas::TamanhoPapel(bool PapelCarta, bool PaginaPorEtiqueta, double Altura, bool ImpressoraEtiquetas) {
    if (PaginaPorEtiqueta) return {105, Altura};
    if (ImpressoraEtiquetas) return {105, 297};
    if (PapelCarta) return {215.9, 279.4};
    return {210, 297};
}

void TCvRaveEtiquetas::DefinePapel(bool pPapelCarta, bool pPaginaPorEtiqueta, double pAltura, bool pImpressoraEtiquetas) {
    PapelCarta = pPapelCarta;
    PaginaPorEtiqueta = pPaginaPorEtiqueta;
    Altura = pAltura;
    ImpressoraEtiquetas = pImpressoraEtiquetas;
}

TCvRaveEtiquetas::TItemEtiqueta& TCvRaveEtiquetas::Novo(TTipoItem Tipo, const QString& Nome, double Esquerda,
                                                        double Topo, double Largura, double Altura) {
    TItemEtiqueta& e = itens_.emplace_back();
    e.Modelo.Tipo = Tipo;
    e.Modelo.Nome = Nome;
    e.Modelo.Caixa = QRectF(Esquerda, Topo, Largura, Altura);
    return e;
}

TItemPagina* TCvRaveEtiquetas::InsereImagem(const QImage& Bitmap, double Esquerda, double Topo, double Largura,
                                            double Altura) {
    TItemEtiqueta& e = Novo(TTipoItem::Imagem, QString(), Esquerda, Topo, Largura, Altura);
    e.Modelo.Imagem = Bitmap.copy();
    return &e.Modelo;
}

TItemPagina* TCvRaveEtiquetas::InsereTexto(int Rotacao, const QString& Campo, double Esquerda, double Topo,
                                           double Largura, double Altura, const QString& Nome, const QString& Fonte,
                                           int Cor, double Tamanho, const QString& Alinhamento, int Estilo) {
    TItemEtiqueta& e = Novo(TTipoItem::Texto, Nome, Esquerda, Topo, Largura, Altura);
    e.Origem = TOrigem::Texto;
    e.Campo = Campo;
    PreparaTexto(e.Modelo, Rotacao, QString(), Fonte, Cor, Tamanho, Alinhamento, Estilo, Largura != 0);
    return &e.Modelo;
}

TItemPagina* TCvRaveEtiquetas::InsereMemo(int, const QString& Campo, double Esquerda, double Topo, double Largura,
                                          double Altura, const QString& Nome, const QString& Fonte, int Cor,
                                          double Tamanho, const QString& Alinhamento, int Estilo) {
    TItemEtiqueta& e = Novo(TTipoItem::Memo, Nome, Esquerda, Topo, Largura, Altura);
    e.Origem = TOrigem::Texto;
    e.Campo = Campo;
    PreparaTexto(e.Modelo, 0, QString(), Fonte, Cor, Tamanho, Alinhamento, Estilo, true);
    return &e.Modelo;
}

TItemPagina* TCvRaveEtiquetas::InsereLinhaDiagonal(const QString& Nome, int Cor, double Esquerda, double Topo,
                                                   double Largura, double Altura, int Espessura) {
    TItemEtiqueta& e = Novo(TTipoItem::Linha, Nome, Esquerda, Topo, Largura, Altura);
    e.Modelo.Cor = CorModelo(Cor);
    e.Modelo.Espessura = PontosParaMm(Espessura);
    return &e.Modelo;
}

TItemPagina* TCvRaveEtiquetas::InsereLinhaHorizontal(const QString& Nome, int Cor, double Esquerda, double Topo,
                                                     double Largura, int Espessura) {
    return InsereLinhaDiagonal(Nome, Cor, Esquerda, Topo, Largura, 0, Espessura);
}

TItemPagina* TCvRaveEtiquetas::InsereLinhaVertical(const QString& Nome, int Cor, double Esquerda, double Topo,
                                                   double Altura, int Espessura) {
    return InsereLinhaDiagonal(Nome, Cor, Esquerda, Topo, 0, Altura, Espessura);
}

TItemPagina* TCvRaveEtiquetas::InsereRetangulo(const QString& Nome, int CorPreenchimento, double Esquerda,
                                               double Topo, double Largura, double Altura, int Espessura,
                                               int CorLinha) {
    TItemEtiqueta& e = Novo(TTipoItem::Retangulo, Nome, Esquerda, Topo, Largura, Altura);
    e.Modelo.Cor = CorModelo(CorLinha);
    e.Modelo.CorPreenchimento = CorModelo(CorPreenchimento);
    e.Modelo.Espessura = PontosParaMm(Espessura);
    return &e.Modelo;
}

TItemPagina* TCvRaveEtiquetas::InsereElipse(const QString& Nome, int CorPreenchimento, double Esquerda, double Topo,
                                            double Largura, double Altura, int Espessura, int CorLinha) {
    TItemPagina* i = InsereRetangulo(Nome, CorPreenchimento, Esquerda, Topo, Largura, Altura, Espessura, CorLinha);
    i->Tipo = TTipoItem::Elipse;
    return i;
}

TItemPagina* TCvRaveEtiquetas::CodigoBarras(TSimbologia s, int Rotacao, const QString& Campo, double Esquerda,
                                            double Topo, double LarguraBarra, double Altura, const QString& Nome,
                                            int Cor) {
    TItemEtiqueta& e = Novo(TTipoItem::CodigoBarras, Nome, Esquerda, Topo, 0, Altura);
    e.Origem = TOrigem::CodigoBarras;
    e.Campo = Campo;
    e.Simbologia = s;
    e.LarguraBarra = LarguraBarra;
    e.Modelo.Cor = CorModelo(Cor);
    e.Modelo.Rotacao = RotacaoCodigoBarras(Rotacao);
    return &e.Modelo;
}

#define LUMETRA_CODIGO_BARRAS(Operacao, Simbologia)                                                              \
    TItemPagina* TCvRaveEtiquetas::Operacao(int Rotacao, const QString& Campo, double Esquerda, double Topo,      \
                                            double LarguraBarra, double Altura, const QString& Nome,              \
                                            const QString&, int Cor, double, const QString&, int) {               \
        return CodigoBarras(Simbologia, Rotacao, Campo, Esquerda, Topo, LarguraBarra, Altura, Nome, Cor);         \
    }
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasEAN, TSimbologia::EAN)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasUPC, TSimbologia::UPC)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode39, TSimbologia::Code39)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasCode128, TSimbologia::Code128)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasI2of5, TSimbologia::I2of5)
LUMETRA_CODIGO_BARRAS(InsereCodigoBarrasPostNet, TSimbologia::PostNet)
#undef LUMETRA_CODIGO_BARRAS

TItemPagina* TCvRaveEtiquetas::InsereImagemCampo(const QString& Campo, const QString& Nome, double Esquerda,
                                                 double Topo, double Largura, double Altura) {
    TItemEtiqueta& e = Novo(TTipoItem::Imagem, Nome, Esquerda, Topo, Largura, Altura);
    e.Origem = TOrigem::Imagem;
    e.Campo = Campo;
    return &e.Modelo;
}

TDocumentoModelo TCvRaveEtiquetas::MontaDocumento() const {
    TDocumentoModelo d;
    TClientDataSet* ds = visao_.Dados;
    if (!ds || !ds->Active()) return d;
    const QSizeF papel = TamanhoPapel(PapelCarta, PaginaPorEtiqueta, Altura, ImpressoraEtiquetas);
    const double regW = regiao_.Largura > 0 ? regiao_.Largura : papel.width() - regiao_.Esquerda;
    const double regH = regiao_.Altura > 0 ? regiao_.Altura : papel.height() - regiao_.Topo;
    const int colunas = qMax(1, banda_.Colunas);
    const double espaco = qMax(0.0, banda_.EspacoColunas);
    const double largura = banda_.Largura > 0 ? banda_.Largura : (regW - espaco * (colunas - 1)) / colunas;
    const double altura = banda_.Altura > 0 ? banda_.Altura : regH;
    const int linhasPorPagina = qMax(1, int(std::floor(regH / altura + 1e-9)));

    const auto marca = ds->GetBookmark();
    int k = 0;
    TPaginaModelo* pagina = nullptr;
    for (ds->First(); !ds->Eof(); ds->Next(), ++k) {
        const int linha = k / colunas;
        if (linha % linhasPorPagina == 0 && k % colunas == 0) {
            pagina = &d.Paginas.emplace_back();
            pagina->Largura = papel.width();
            pagina->Altura = papel.height();
        }
        // A row whose fields are all empty keeps its place as a blank label.
        bool vazia = true;
        for (int f = 0; f < ds->FieldCount() && vazia; ++f) vazia = CampoVazio(ds->Fields(f));
        if (vazia) continue;
        const double x = regiao_.Esquerda + (k % colunas) * (largura + espaco);
        const double y = regiao_.Topo + (linha % linhasPorPagina) * altura;
        for (const TItemEtiqueta& e : itens_) {
            TItemPagina i = e.Modelo;
            i.Caixa.translate(x, y);
            const TField* campo = e.Campo.isEmpty() ? nullptr : ds->FindField(e.Campo);
            switch (e.Origem) {
            case TOrigem::Fixo: break;
            case TOrigem::Texto: i.Texto = campo ? campo->AsString() : QString(); break;
            case TOrigem::CodigoBarras:
                PreparaCodigoBarras(i, e.Simbologia, i.Rotacao, campo ? campo->AsString() : QString(), e.LarguraBarra,
                                    e.Modelo.Caixa.height(), 0);
                i.Cor = e.Modelo.Cor;
                break;
            case TOrigem::Imagem:
                if (campo && !campo->IsNull()) i.Imagem = QImage::fromData(campo->AsBytes());
                break;
            }
            pagina->Itens.push_back(std::move(i));
        }
    }
    if (marca) ds->GotoBookmark(marca);
    return d;
}

void TCvRaveEtiquetas::Executa() {
    const TDocumentoModelo d = MontaDocumento();
    // No row, or only blank ones, would print empty paper, or write an empty file, as if it printed.
    if (d.Paginas.empty())
        throw Exception(u"Nenhuma página a imprimir: não há etiquetas nos dados do relatório."_s);
    if (std::all_of(d.Paginas.begin(), d.Paginas.end(), [](const TPaginaModelo& p) { return p.Itens.empty(); }))
        throw Exception(u"Nenhuma página a imprimir: as %1 etiqueta(s) dos dados estão em branco."_s.arg(
            visao_.Dados->RecordCount()));
    // Printed copies of labels come from the print job's repetition, not from the printer.
    ArquivosJpeg = ProduzSaida(d, ArquivoSaida, NomeImpressora, 1);
}

QImage ImagemPdf417(const QString& Texto, int Rotacao) {
    QImage img(122, 53, QImage::Format_RGB32);
    img.fill(Qt::white);
    const TSimboloBarras s = CodificaBarras(TSimbologia::PDF417, Texto);
    if (!s.Valido || s.Modulos <= 0 || s.Barras.isEmpty()) return img;
    // Rows are three modules high; the bars give each row's share of the symbol's height.
    const double linhas = std::round(1.0 / s.Barras.constFirst().height());
    const double w = s.Modulos, h = 3.0 * linhas;
    const int rotacao = RotacaoCodigoBarras(Rotacao);
    const bool deitado = rotacao == 90 || rotacao == 270;
    const double escala = qMin((deitado ? 53.0 : 122.0) / w, (deitado ? 122.0 : 53.0) / h);
    QPainter p(&img);
    QTransform t;
    t.translate(img.width() / 2.0, img.height() / 2.0);
    t.rotate(-rotacao);
    t.translate(-w * escala / 2.0, -h * escala / 2.0);
    p.setTransform(t);
    for (const QRectF& b : s.Barras)
        p.fillRect(QRectF(b.left() * escala, b.top() * h * escala, b.width() * escala, b.height() * h * escala),
                   Qt::black);
    return img;
}

void IniciaCvRaveEtiquetas(const QString& NomeImpressora, const QString& ArquivoSaida, int Copias) {
    auto& r = Instancia();
    r.reset();
    r = std::make_unique<TCvRaveEtiquetas>();
    r->NomeImpressora = NomeImpressora;
    r->ArquivoSaida = ArquivoSaida;
    r->Copias = Copias;
}

TCvRaveEtiquetas* CvRaveEtiquetas() {
    if (!Instancia()) throw Exception(u"CvRaveEtiquetas não inicializado"_s);
    return Instancia().get();
}

bool ExisteCvRaveEtiquetas() {
    return bool(Instancia());
}

void FinalizaCvRaveEtiquetas(QString& ArquivosGerados) {
    auto& r = Instancia();
    ArquivosGerados = r ? r->ArquivosJpeg : QString();
    r.reset();
}
