"""A phone's browser for the real-program tests: headless Chromium at a phone's size, driven by lines on
standard input, one answer line each ("ok ..." or "fail WHY"). Controls are found by their accessible
names, as a screen reader finds them: NAME is the whole name or its first word (the number or the seat).

  open URL                 loads the page
  click SECTION NAME       waits for the shown, enabled control NAME inside #SECTION and taps it
  type SECTION NAME TEXT   types TEXT into the shown field NAME inside #SECTION
  shown SECTION            waits for #SECTION to be shown
  press SECTION NAME       focuses the control NAME inside #SECTION and activates it with the Enter key
  record                   from now on notes every message the page sends
  sent TYPE                how many messages of TYPE the page sent since `record`, and the last one (keys sorted)
  tap SECTION NAME         taps NAME inside #SECTION if it is shown and enabled now: "ok tapped" or "ok absent"
  first SECTION...         waits for one of the sections to be shown and names it
  text ID                  the text of #ID
  contains ID TEXT         waits until the text of #ID contains TEXT, and gives the whole text
  interactive              ms from navigation start until the page could be used (DOMContentLoaded end)
  shot PATH                a screenshot of the page
  quit
"""

import json
import sys
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WAIT_S = 15


def start(width, height):
    options = webdriver.ChromeOptions()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--disable-extensions", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1", f"--window-size={width},{height}"):
        options.add_argument(arg)
    options.binary_location = "/usr/bin/chromium"
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # The window's outer size includes nothing in headless mode, but make the page itself exactly this size.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
    return driver


def wait(test):
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(0.02)
    return None


def named(element, name):
    """A control's name is its visible text, the number or seat first: "2" finds "2 Mars"."""
    label = element.accessible_name
    return label == name or label.startswith(name + " ")


def control(driver, section, name):
    def find():
        for element in driver.find_elements(By.CSS_SELECTOR, f"#{section} button, #{section} input"):
            try:
                if element.is_displayed() and element.is_enabled() and named(element, name):
                    return element
            except Exception:  # replaced while looking: look again
                return None
        return None
    return wait(find)


def run(driver, line):
    words = line.rstrip("\n").split(" ")
    command = words[0]
    if command == "open":
        driver.get(words[1])
        return "ok"
    if command == "click":
        element = control(driver, words[1], " ".join(words[2:]))
        if element is None:
            return f"fail no shown control '{' '.join(words[2:])}' in #{words[1]}"
        element.click()
        return "ok"
    if command == "press":
        element = control(driver, words[1], " ".join(words[2:]))
        if element is None:
            return f"fail no shown control '{' '.join(words[2:])}' in #{words[1]}"
        element.send_keys(Keys.ENTER)
        return "ok"
    if command == "record":
        driver.execute_script(
            "window.sentByPage = []; const send = WebSocket.prototype.send;"
            "WebSocket.prototype.send = function (data) { window.sentByPage.push(data); return send.call(this, data); };")
        return "ok"
    if command == "sent":
        found = driver.execute_script(
            "return window.sentByPage.map((d) => JSON.parse(d)).filter((m) => m.type === arguments[0]);", words[1])
        return f"ok {len(found)} {json.dumps(found[-1], separators=(',', ':'), sort_keys=True) if found else '{}'}"
    if command == "type":
        element = control(driver, words[1], words[2].replace("_", " "))
        if element is None:
            return f"fail no shown field '{words[2]}' in #{words[1]}"
        element.clear()
        element.send_keys(" ".join(words[3:]))
        return "ok"
    if command == "shown":
        ok = wait(lambda: driver.find_element(By.ID, words[1]).is_displayed())
        return "ok" if ok else f"fail #{words[1]} is not shown"
    if command == "tap":
        name = " ".join(words[2:])
        for element in driver.find_elements(By.CSS_SELECTOR, f"#{words[1]} button"):
            try:
                if element.is_displayed() and element.is_enabled() and named(element, name):
                    element.click()
                    return "ok tapped"
            except WebDriverException:  # the page moved on between the look and the tap
                return "ok absent"
        return "ok absent"
    if command == "first":
        found = wait(lambda: next((s for s in words[1:] if driver.find_element(By.ID, s).is_displayed()), None))
        return "ok " + found if found else "fail none of " + " ".join(words[1:]) + " is shown"
    if command == "contains":
        wanted = " ".join(words[2:])
        found = wait(lambda: wanted in driver.find_element(By.ID, words[1]).text)
        text = driver.find_element(By.ID, words[1]).text.replace("\n", " ")
        return "ok " + text if found else f"fail #{words[1]} reads '{text}', not '{wanted}'"
    if command == "text":
        return "ok " + driver.find_element(By.ID, words[1]).text.replace("\n", " ")
    if command == "interactive":
        ms = driver.execute_script(
            "const t = performance.getEntriesByType('navigation')[0]; return t.domContentLoadedEventEnd - t.startTime;")
        return f"ok {ms:.1f}"
    if command == "shot":
        driver.save_screenshot(words[1])
        return "ok"
    return f"fail unknown command {command}"


def main():
    driver = start(int(sys.argv[1]) if len(sys.argv) > 1 else 390, int(sys.argv[2]) if len(sys.argv) > 2 else 844)
    try:
        print("ok ready", flush=True)
        for line in sys.stdin:
            if line.startswith("quit"):
                break
            try:
                answer = run(driver, line)
            except Exception as error:  # told to the script, which fails the test with it
                answer = "fail " + str(error).splitlines()[0] if str(error) else "fail " + type(error).__name__
            print(answer, flush=True)
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
