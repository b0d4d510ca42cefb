#include "reports/LibRaveForm.h"

#include "platform/core/Exceptions.h"
#include "reports/DestinosPagina.h"

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TCvRave>& Instancia() {
    static std::unique_ptr<TCvRave> r;
    return r;
}

// A4, in the orientation of the page.
constexpr double LadoMenor = 210;
constexpr double LadoMaior = 297;

QString SemBrancosFinais(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

} // namespace

QString TCvRave::MesclaTextos(const QString& Novo, const QString& Atual) {
    // over nothing, the new text is itself: shared, not copied character by character
    if (Atual.isEmpty() && !Novo.isEmpty()) return Novo;
    QString r = Atual;
    if (r.size() < Novo.size()) r = r.leftJustified(Novo.size());
    for (qsizetype i = 0; i < Novo.size(); ++i)
        if (Novo[i] != u' ') r[i] = Novo[i];
    return r;
}

double TCvRave::AlturaBanda(int LinhasPorPolegada) {
    return LinhasPorPolegada == 8 ? 3.18 : 3.7;
}

TRegiaoTexto TCvRave::Regiao(bool Paisagem, int LinhasPorPagina) {
    if (Paisagem) {
        if (LinhasPorPagina == 80) return {6, 200, 241};
        // 50 lines, and ours for any other count
        return {6, 192, 241};
    }
    if (LinhasPorPagina == 80) return {13, 259, 190};
    // 66 lines, and ours for any other count (the device's 64 among them)
    return {14, 241, 190};
}

TEstiloLinha TCvRave::EstiloCampo(bool Compactado, bool Expandido) {
    if (Compactado && Expandido) return TEstiloLinha::CompactadoExpandido;
    if (Compactado) return TEstiloLinha::Compactado;
    if (Expandido) return TEstiloLinha::Expandido;
    return TEstiloLinha::Normal;
}

void TCvRave::Prepara(const QString& pNomeImpressora, int MargemEsquerda, bool Paisagem, int LinhasPorPagina,
                      int LinhasPorPolegada) {
    NomeImpressora = pNomeImpressora;
    margem_ = MargemEsquerda;
    linhas_.clear();
    imagens_.clear();
    quebras_.clear();
    atual_ = {};
    aberta_ = false;
    configuracoes_.clear();
    preparado_ = true;
    ConfiguraPagina(Paisagem, LinhasPorPagina, LinhasPorPolegada);
}

void TCvRave::ConfiguraPagina(bool Paisagem, int LinhasPorPagina, int LinhasPorPolegada) {
    if (!preparado_) return;
    const TConfiguracao c{linhas_.size(), Paisagem, qMax(1, LinhasPorPagina), LinhasPorPolegada};
    if (!configuracoes_.empty() && configuracoes_.back().PrimeiraLinha == linhas_.size())
        configuracoes_.back() = c;
    else
        configuracoes_.push_back(c);
}

void TCvRave::InsereLinha(const QString& TextoNormal, const QString& TextoCompactado, const QString& TextoExpandido,
                          const QString& TextoCompactadoExpandido) {
    if (!aberta_) {
        atual_ = {};
        aberta_ = true;
    }
    const QString* novos[4] = {&TextoNormal, &TextoCompactado, &TextoExpandido, &TextoCompactadoExpandido};
    for (int i = 0; i < 4; ++i) {
        if (novos[i]->isEmpty()) continue;
        atual_.Campos[size_t(i)] = MesclaTextos(*novos[i], atual_.Campos[size_t(i)]).left(TamanhoCampo);
    }
}

void TCvRave::FinalizaLinha() {
    if (!aberta_) throw Exception(u"Não está em modo Insert em FinalizaLinha"_s);
    // a line is kept until the job ends: a text built by appending holds up to twice its room
    // (a text shared with the caller is left shared)
    for (QString& campo : atual_.Campos)
        if (campo.isDetached() && campo.capacity() > campo.size()) campo.squeeze();
    linhas_.push_back(std::move(atual_));
    atual_ = {};
    aberta_ = false;
}

void TCvRave::FimPagina() {
    if (quebras_.empty() || quebras_.back() != linhas_.size()) quebras_.push_back(linhas_.size());
}

void TCvRave::InsereImagem(const QImage& Bitmap, double Esquerda, double Topo, double Largura, double Altura) {
    imagens_.push_back({linhas_.size(), Bitmap.copy(), QRectF(Esquerda, Topo, Largura, Altura)});
}

TDocumentoModelo TCvRave::MontaDocumento() const {
    TDocumentoModelo d;
    MontaPaginas([&d](TPaginaModelo& p) {
        d.Paginas.push_back(std::move(p));
        return true;
    });
    return d;
}

bool TCvRave::MontaPaginas(const std::function<bool(TPaginaModelo&)>& Entrega) const {
    const bool pdf = ArquivoSaida.toLower().endsWith(u".pdf"_s);
    // The four styles: font, size, bold, horizontal scale. The condensed printer font is a
    // 12-point fixed-pitch font drawn at 7/12 of its width, 17 characters per inch, so that 131
    // columns fit a portrait and 191 a landscape page; the PDF uses the 7-point font itself.
    struct TFonte {
        QString Nome;
        double Tamanho;
        bool Negrito;
        double Escala;
    };
    const TFonte fontes[4] = {
        {u"Courier New"_s, 12, false, 1.0},
        pdf ? TFonte{u"Courier New"_s, 7, true, 1.0} : TFonte{u"Courier New Compactada"_s, 12, false, 7.0 / 12.0},
        {u"Courier New"_s, 12, true, 1.0},
        {u"Courier New"_s, 12, true, 1.0},
    };
    TConfiguracao cfg = configuracoes_.empty() ? TConfiguracao{0, false, 64, 6} : configuracoes_.front();
    size_t proximaCfg = 1;
    size_t img = 0;
    size_t quebra = 0;
    int posicao = 0; // band slot on the current model page
    // The page being filled; handed on when the next one starts, or at the end (pictures posted
    // after the last line still go on it).
    TPaginaModelo pagina;
    bool temPagina = false;
    TRegiaoTexto regiao;
    double banda = 0;
    int capacidade = 1;
    auto novaPagina = [&] {
        if (temPagina && !Entrega(pagina)) return false;
        pagina = TPaginaModelo();
        pagina.Largura = cfg.Paisagem ? LadoMaior : LadoMenor;
        pagina.Altura = cfg.Paisagem ? LadoMenor : LadoMaior;
        regiao = Regiao(cfg.Paisagem, cfg.LinhasPorPagina);
        banda = AlturaBanda(cfg.LinhasPorPolegada);
        capacidade = qMax(1, int(std::floor(regiao.Altura / banda + 1e-9)));
        posicao = 0;
        temPagina = true;
        return true;
    };
    auto colocaImagens = [&](size_t ate) {
        for (; img < imagens_.size() && imagens_[img].Linha <= ate; ++img) {
            TItemPagina& i = pagina.Itens.emplace_back();
            i.Tipo = TTipoItem::Imagem;
            i.Caixa = imagens_[img].Caixa;
            i.Imagem = imagens_[img].Bitmap;
        }
    };
    for (size_t n = 0; n < linhas_.size(); ++n) {
        bool inicio = !temPagina;
        // A new configuration holds from the next page on.
        if (proximaCfg < configuracoes_.size() && configuracoes_[proximaCfg].PrimeiraLinha <= n)
            cfg = configuracoes_[proximaCfg++];
        while (quebra < quebras_.size() && quebras_[quebra] <= n) {
            if (quebras_[quebra] == n && n > 0) inicio = true;
            ++quebra;
        }
        if ((inicio || posicao >= capacidade) && !novaPagina()) return false;
        colocaImagens(n);
        const double y = regiao.Topo + posicao * banda;
        for (int c = 0; c < 4; ++c) {
            const QString texto = SemBrancosFinais(linhas_[n].Campos[size_t(c)]);
            if (texto.isEmpty()) continue;
            TItemPagina& i = pagina.Itens.emplace_back();
            i.Tipo = TTipoItem::Texto;
            i.Caixa = QRectF(margem_, y, 0, banda);
            i.Texto = texto;
            i.Fonte = fontes[c].Nome;
            i.Tamanho = fontes[c].Tamanho;
            i.Estilo = fontes[c].Negrito ? fsNegrito : 0;
            i.EscalaHorizontal = fontes[c].Escala;
        }
        ++posicao;
    }
    if (img < imagens_.size()) {
        if (!temPagina) novaPagina();
        colocaImagens(imagens_.back().Linha);
    }
    return !temPagina || Entrega(pagina);
}

void TCvRave::Executa() {
    // A PDF is written as its pages are made: a long report is never held whole in memory.
    if (!ArquivoSaida.isEmpty() && ArquivoSaida.toLower().endsWith(u".pdf"_s)) {
        GravaPdfPorPaginas(ArquivoSaida, [this](const TEntregaPagina& Entrega) { return MontaPaginas(Entrega); });
        ArquivosJpeg.clear();
        return;
    }
    ArquivosJpeg = ProduzSaida(MontaDocumento(), ArquivoSaida, NomeImpressora, 1);
}

void IniciaCvRave(const QString& NomeImpressora, int MargemEsquerda, bool Paisagem, int LinhasPorPagina,
                  int LinhasPorPolegada, const QString& ArquivoSaida) {
    auto& r = Instancia();
    r.reset();
    r = std::make_unique<TCvRave>();
    r->ArquivoSaida = ArquivoSaida;
    r->ArquivosJpeg.clear();
    r->Prepara(NomeImpressora, MargemEsquerda, Paisagem, LinhasPorPagina, LinhasPorPolegada);
}

TCvRave* CvRave() {
    if (!Instancia()) throw Exception(u"CvRave não inicializado"_s);
    return Instancia().get();
}

bool ExisteCvRave() {
    return bool(Instancia());
}

void FinalizaCvRave(QString& ArquivosGerados) {
    auto& r = Instancia();
    ArquivosGerados = r ? r->ArquivosJpeg : QString();
    r.reset();
}
