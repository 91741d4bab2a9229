/*
 * Passes typed key-ins to the host, reads back view cameras as JSON, and supplies the vector
 * measures used to compare them.
 */
#include "ViewToolSession.h"

#include <cmath>

#include "frame/PluginFrame.h"
#include "navigation/CameraNavigation.h"
#include "velahost/DialogSession.h"

void ViewToolSession::Keyin(const std::string& text) {
    ASSERT_EQ(velahost::Keyin(text), XEN_SUCCESS) << text;
}

nlohmann::json ViewToolSession::ViewCamera(int view) {
    return nlohmann::json::parse(velahost::CameraJson(view));
}

bool ViewToolSession::MonitorRegistered() {
    // Exactly one of each is required, so a leftover second registration also gives false.
    return velahost::RegisteredViewMonitors() == 1 && velahost::RegisteredTransientHandlers() == 1;
}

double Distance3(const nlohmann::json& a, const nlohmann::json& b) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        s += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(s);
}

double AngleBetween(const nlohmann::json& a, const nlohmann::json& b) {
    double dot = 0.0, la = 0.0, lb = 0.0;
    for (int i = 0; i < 3; ++i) {
        dot += a[i].get<double>() * b[i].get<double>();
        la += a[i].get<double>() * a[i].get<double>();
        lb += b[i].get<double>() * b[i].get<double>();
    }
    // The inputs need not be unit vectors: (1,0,0) and (0,2,0) give 0 / sqrt(1 * 4), so 90
    // degrees. The clamp stops rounding from taking the cosine past 1, where acos returns NaN.
    return std::acos(std::clamp(dot / std::sqrt(la * lb), -1.0, 1.0)) * 180.0 / M_PI;
}
